// Stunt camera zone: 1.5 s of game time at a third of the speed.
#include "game/modes/stunt/StuntCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/stunt/PlayerContact.h"

namespace game {

// Player contact swaps the cameras and slows time, and a delayed SwitchingCameras undoes both. The
// chase camera is looked up by name only when the scene has not set one.
void StuntCameraController::start() {
  if (mainCamera) return;
  if (engine::GameObject* cam = world().findAnywhere("MainCamera")) mainCamera = cam->ref();
}

void StuntCameraController::onTriggerEnter(const engine::Collision& c) {
  if (!isPlayerContact(c)) return;
  SceneObjects::show(StuntCamera, true);
  SceneObjects::show(mainCamera, false);
  world().time().timeScale = 0.3;
  // Another contact during the shot replaces the pending switch, so the earlier one can't cut it
  // short.
  cancelInvoke("SwitchingCameras");
  invoke("SwitchingCameras", 1.5, [this] { SwitchingCameras(); });
}

void StuntCameraController::SwitchingCameras() {
  world().time().timeScale = 1.0;
  SceneObjects::show(StuntCamera, false);
  SceneObjects::show(mainCamera, true);
}

}  // namespace game

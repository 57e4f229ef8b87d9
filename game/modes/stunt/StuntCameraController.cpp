// Stunt camera zone: 1.5 s of game time at a third of the speed.
#include "game/modes/stunt/StuntCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/modes/stunt/PlayerContact.h"

namespace game {

namespace {

void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

void StuntCameraController::start() {
  if (mainCamera) return;
  if (engine::GameObject* cam = world().findAnywhere("MainCamera")) mainCamera = cam->ref();
}

void StuntCameraController::onTriggerEnter(const engine::Collision& c) {
  if (!isPlayerContact(c)) return;
  show(StuntCamera, true);
  show(mainCamera, false);
  world().time().timeScale = 0.3;
  cancelInvoke("SwitchingCameras");
  invoke("SwitchingCameras", 1.5, [this] { SwitchingCameras(); });
}

void StuntCameraController::SwitchingCameras() {
  world().time().timeScale = 1.0;
  show(StuntCamera, false);
  show(mainCamera, true);
}

}  // namespace game

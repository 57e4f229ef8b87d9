// Camera height zones and their links to sibling zones.
#include "game/modes/stunt/MainCameraFollowController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/modes/stunt/PlayerContact.h"

namespace game {

// Eases the chase camera's follow height towards a target that the player's vehicle selects by
// driving into a zone. The trigger handlers set flags on the zone, targetHeight turns them into a
// height, and update moves the camera there while startThisProcess is set. All zones drive one
// camera, so entering a zone also silences the linked zone that could pull against it.
MainCameraFollowController* MainCameraFollowController::zoneOf(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* g = o.get();
  return g ? g->getComponent<MainCameraFollowController>() : nullptr;
}

void MainCameraFollowController::start() {
  if (!carCamera) carCamera = engine::refTo(world().findObjectOfType<engine::ChaseCamera>());
  // The starting height is remembered as the one a "MoveCamDownward" zone returns to.
  if (engine::ChaseCamera* cam = carCamera.get()) OriginalHeight = cam->GetFollowHeight();
  CamHeight = OriginalHeight;
}

void MainCameraFollowController::onTriggerEnter(const engine::Collision& c) {
  if (!isPlayerContact(c)) return;
  const std::string& name = gameObject().name();
  if (name == "MoveCamUpward") {
    startThisProcess = true;
    // Two running zones would pull the camera both ways each frame.
    if (auto* down = zoneOf(MoveCamDownWard_Script)) down->startThisProcess = false;
    if (engine::GameObject* race = MoveCamUpwardForRace.get()) race->setActive(false);
    MoveCamDownForRocks = false;
    MoveCamUpward = true;
    MoveCamDownForRace = false;
  } else if (name == "MoveCamDownward") {
    // This zone needs its upward partner; without one it does nothing.
    engine::GameObject* up = MoveCamUpward_Script.get();
    if (!up) return;
    up->setActive(false);
    MoveCamUpward = false;
    startThisProcess = true;
    MoveCamDownForRocks = false;
    MoveCamDownForRace = false;
  } else if (name == "MoveCamDownForRocks") {
    if (engine::GameObject* up = MoveCamUpward_Script.get()) up->setActive(false);
    startThisProcess = true;
    MoveCamDownForRocks = true;
  } else if (name == "MoveCamDownForRace") {
    if (engine::GameObject* up = MoveCamUpward_Script.get()) up->setActive(false);
    MoveCamDownForRace = true;
    startThisProcess = true;
    MoveCamDownForRocks = false;
  }
}

// Brings the upward zone back for another pass, with its process cleared so that it waits for a
// new contact instead of resuming its pull.
void MainCameraFollowController::onTriggerExit(const engine::Collision& c) {
  if (!isPlayerContact(c) || gameObject().name() != "MoveCamDownward") return;
  engine::GameObject* up = MoveCamUpward_Script.get();
  if (!up) return;
  up->setActive(true);
  if (auto* zone = up->getComponent<MainCameraFollowController>()) zone->startThisProcess = false;
}

// The order decides when several flags are set: rocks win over all, and race wins over upward.
// With no flag set the target is the starting height.
float MainCameraFollowController::targetHeight() const {
  if (MoveCamDownForRocks) return 1.8f;
  if (MoveCamUpward && !MoveCamDownForRace) return 10.0f;
  if (MoveCamDownForRace) return -4.5f;
  return OriginalHeight;
}

void MainCameraFollowController::update() {
  engine::ChaseCamera* cam = carCamera.get();
  if (!startThisProcess || !cam) return;
  // At speed 1 and a 0.02 s frame, a height of 4 moves to 4.12 on the way to 10. The clamp
  // prevents overshoot on long frames.
  const float t = glm::clamp(speed * static_cast<float>(world().time().deltaTime), 0.0f, 1.0f);
  const float current = cam->GetFollowHeight();
  CamHeight = current + (targetHeight() - current) * t;
  cam->SetFollowHeight(CamHeight);
}

}  // namespace game

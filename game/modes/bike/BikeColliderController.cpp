// Rider rules on a bike course: path progress, checkpoint gates, respawn at the last point, special volumes.
#include "game/modes/bike/BikeColliderController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/bike/BikeModeManager.h"

namespace game {

// Null both without a manager and when the manager has no valid level, so callers need only one
// check.
LevelDataScript* BikeColliderController::levelData() const {
  BikeModeManager* m = managerScript.get();
  return m ? m->level() : nullptr;
}

void BikeColliderController::start() {
  rideController = engine::refTo(gameObject().getComponent<engine::MotorbikeController>());
  // The manager has to be found before levelData() is asked, since the path group comes from the
  // manager's current level.
  managerScript = engine::refTo(world().findObjectOfType<BikeModeManager>());
  if (LevelDataScript* level = levelData()) PathGroup = level->checkpoints;
  engine::GameObject* image = world().findAnywhere("CheckPoint");
  CHeckPointImage = image ? image->ref() : engine::Ref<engine::GameObject>();
  SceneObjects::show(CHeckPointImage, false);
  buildPath();
  RB = engine::refTo(gameObject().getComponent<engine::RigidBody>());
}

// --- Each frame --------------------------------------------------------------------------------

void BikeColliderController::update() { passPoint(); }

void BikeColliderController::passPoint() {
  // The message says a gate was passed.
  if (passGate(levelData())) showCheckPoint();
}

void BikeColliderController::showCheckPoint() {
  SceneObjects::show(CHeckPointImage, true);
  // Every showing schedules its own hiding: a second message within 2 s goes with the first.
  invoke("HidingCHeckPointImage", 2.0, [this] { HidingCHeckPointImage(); });
}

void BikeColliderController::HidingCHeckPointImage() { SceneObjects::show(CHeckPointImage, false); }

// --- Volumes -----------------------------------------------------------------------------------------

bool BikeColliderController::firstContactThisStep(const engine::GameObject* other) {
  // Contacts in one physics step share the same fixedTime, which is how repeats from further
  // colliders are recognised.
  return contacts_.first(other, world().time().fixedTime);
}

void BikeColliderController::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other || !firstContactThisStep(other)) return;
  BikeModeManager* m = managerScript.get();
  // The branches exclude each other and tags are tested before names, so a volume tagged "finish"
  // acts as the finish whatever it is called.
  if (other->compareTag("finish")) {
    // Control is taken away even when no manager was found; only the level's finish sequence
    // depends on the manager.
    if (engine::MotorbikeController* bike = rideController.get()) bike->setRiderControl(false);
    if (m) m->LevelFinished();
  } else if (other->compareTag("collider")) {
    Respawn();
  } else if (other->name() == "MoveToCity") {
    if (m) m->move_To_New_Scene();
  } else if (other->name() == "ShowAd") {
    other->setActive(false);  // one use per run
    if (m) m->ShowingAdsAfter3SecMsg();
  }
}

void BikeColliderController::Respawn() {
  halt(RB.get());
  engine::GameObject* p = lastPointReached();
  // A fall before the first point was reached goes back to the start of the level.
  if (!p)
    if (LevelDataScript* level = levelData()) p = level->spawnPoint.get();
  if (!p) return;
  const glm::vec3 at = p->transform().position();
  transform().setPosition(at);
  if (BikeModeManager* m = managerScript.get())
    if (engine::BikeFollowCamera* cam = m->followCamera.get()) cam->transform().setPosition(at);
  transform().setRotation(p->transform().rotation());
}

void BikeColliderController::removeWaypoint() {
  if (BikeModeManager* m = managerScript.get()) m->ShowObjects();
}

}  // namespace game

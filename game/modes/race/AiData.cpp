// An opponent's race data and its way back onto its route.
#include "game/modes/race/AiData.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/AIDriver.h"

namespace game {

// Finds the car's body and driver at start so that Respawn can set the car down at its driver's
// current waypoint.
void AiData::start() {
  rigidBody = engine::refTo(gameObject().getComponent<engine::RigidBody>());
  driver = engine::refTo(gameObject().getComponent<engine::AIDriver>());
}

void AiData::Respawn() {
  engine::AIDriver* ai = driver.get();
  engine::GameObject* waypoint = ai ? ai->currentWaypoint() : nullptr;
  if (!waypoint) return;
  transform().setPositionAndRotation(waypoint->transform().position(), waypoint->transform().rotation());
  // Without this the car would leave the waypoint with the speed and spin it had before.
  if (engine::RigidBody* body = rigidBody.get()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
}

}  // namespace game

// Derby damage effects and wrecks.
#include "game/modes/derby/CarWreck.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"

namespace game {

namespace {
// Static helpers that turn a derby car's health and destruction into visible effects. They keep no
// state, so the caller passes in the car's parts and decides when each step happens.
constexpr float kWheelMass = 20.0f;
}

void CarWreck::damageSmoke(int health, engine::GameObject* smoke, engine::GameObject* fire) {
  if (health > 40) return;
  // Health 40 and 21 light the smoke, 20 goes on to the fire. A drop from 50 straight to 10 lights
  // the fire without smoke.
  if (health > 20) {
    if (smoke) smoke->setActive(true);
    return;
  }
  if (smoke) smoke->setActive(false);
  if (fire) fire->setActive(true);
}

void CarWreck::push(engine::RigidBody* body, const glm::vec3& velocityChange, const glm::vec3& at) {
  if (body) body->addForceAtPosition(velocityChange, at, engine::ForceMode::VelocityChange);
}

glm::vec3 CarWreck::pushPoint(const engine::GameObject& car, const glm::vec3* contact) {
  // The contact may be null, the car may not.
  return contact ? *contact : car.transform().position();
}

void CarWreck::stop(engine::GameObject& car, engine::GameObject* smoke, engine::GameObject* blast) {
  car.setTag("Untagged");
  if (auto* controller = car.getComponent<engine::CarController>()) {
    // The wheel list comes from the controller, so a car without one only loses its tag and swaps
    // its effects.
    for (engine::GameObject* wheel : controller->wheelColliderObjects())
      if (wheel) wheel->setActive(false);
    controller->setEnabled(false);
  }
  if (smoke) smoke->setActive(false);
  if (blast) blast->setActive(true);
}

void CarWreck::looseWheels(const std::array<engine::GameObject*, 4>& wheelModels, bool detach) {
  for (engine::GameObject* wheel : wheelModels) {
    // A wheel that already has a body is skipped, so a repeated call adds no second one.
    if (!wheel || wheel->getComponent<engine::RigidBody>()) continue;
    if (detach) wheel->setParent(nullptr);
    auto& body = wheel->addComponent<engine::RigidBody>();
    body.setMass(kWheelMass);
    wheel->addComponent<engine::BoxCollider>();
  }
}

}  // namespace game

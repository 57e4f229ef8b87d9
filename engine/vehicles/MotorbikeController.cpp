// Bike handling on top of the car model, and the rider's lean.
#include "engine/vehicles/MotorbikeController.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/vehicles/WheelCollider.h"

namespace engine {

MotorbikeController::MotorbikeController() {
  // A bike of its own character: light, quick to steer, less grip than a car.
  engineTorque = 2600.0f;
  topSpeed = 180.0f;
  maxSteerAngle = 28.0f;
  grip = 1.5f;
}

void MotorbikeController::configure(CarTuning& tuning) {
  tuning.holdUpright = true;
  tuning.maxLeanDegrees = maxLean;
  tuning.rollInfluence = 0.0f;  // the lean is held by the upright control, not by the tyres
}

WheelCollider* MotorbikeController::wheelInSlot(int slot) const {
  const char* name = slot == 0 ? "WheelFront" : slot == 2 ? "WheelRear" : nullptr;
  if (!name) return nullptr;
  GameObject* o = gameObject().findChild(name);
  return o ? o->getComponent<WheelCollider>() : nullptr;
}

float MotorbikeController::lean() const {
  const glm::vec3 right = transform().right();
  return glm::degrees(std::asin(std::clamp(-right.y, -1.0f, 1.0f)));
}

void MotorbikeController::start() {
  CarController::start();
  if (GameObject* r = rider.get()) riderRest_ = r->transform().localRotation();
}

void MotorbikeController::update() {
  CarController::update();
  GameObject* r = rider.get();
  if (!r) return;
  // The rider hangs a third further into the turn than the bike.
  const float extra = glm::radians(lean() * 0.33f);
  r->transform().setLocalRotation(glm::angleAxis(-extra, glm::vec3(0, 0, 1)) * riderRest_);
}

}  // namespace engine

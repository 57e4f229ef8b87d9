// The driving bot's derby: rams the nearest opponent, backs off to ram again, fetches a repair when low.
#pragma once
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Ref.h"
#include "engine/vehicles/VehicleDriver.h"

namespace engine {
class GameObject;
}

namespace game {

class DerbyModeIGM;

// Drives the player's car for the script's autopilot and the headless runs of a derby arena.
// It wins over the other drivers on the car.
class DerbyBot : public engine::VehicleDriver {
 public:
  int repairBelow = 61;      // health at which a pickup on the floor is worth the detour
  float backOffTime = 1.0f;  // seconds of reverse at most after a ram, for a run-up

  engine::DriveInput drive(engine::CarController& car, double dt) override;
  int priority() const override { return 3; }
  void start() override;
  void onCollisionEnter(const engine::Collision& c) override;

  engine::GameObject* target() const { return target_.get(); }

 private:
  engine::GameObject* pickTarget();
  engine::GameObject* nearestPickup() const;
  engine::GameObject* nearestOpponent() const;
  glm::vec3 avoidHazards(const glm::vec3& aim) const;
  bool resetIfHelpless(engine::CarController& car, float step);

  engine::Ref<DerbyModeIGM> manager_;
  engine::Ref<engine::GameObject> target_;
  std::vector<engine::Ref<engine::GameObject>> hazards_;
  float backOff_ = 0.0f;
  float stuckFor_ = 0.0f;
  float detourFor_ = 0.0f;
  float detourSide_ = 1.0f;
  float helpless_ = 0.0f;
};

}  // namespace game

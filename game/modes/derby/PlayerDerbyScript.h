// The player's vehicle in a derby: health from rams and destructors, repairs from pickups, falls out of the arena.
#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/modes/derby/ContactGrace.h"

namespace engine {
// Declares the component that holds the player's derby health, the references to the car's parts
// and the contact state shared by its collision handlers.
class CarController;
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class DerbyModeIGM;

class PlayerDerbyScript : public engine::Component {
 public:
  engine::Ref<engine::CarController> carController;
  engine::Ref<DerbyModeIGM> managerScript;
  engine::Ref<engine::RigidBody> RB;
  // Drops by 10 a hit and rises by 40 a pickup, capped at 100; at 0 the car is not wrecked until
  // the next contact that counts.
  int Health = 100;
  std::array<engine::Ref<engine::GameObject>, 4> wheelModels;
  // Set once by destroy and not cleared, so the wreck happens a single time.
  bool vehicleDestroyed = false;
  engine::Ref<engine::GameObject> SmokeBlast;
  engine::Ref<engine::GameObject> Smoke;
  engine::Ref<engine::GameObject> fireSmoke;

  void start() override;
  void onCollisionEnter(const engine::Collision& c) override;
  void onCollisionExit(const engine::Collision& c) override;
  void onTriggerEnter(const engine::Collision& c) override;

  void RemoveCar();

 private:
  static bool damaging(const engine::Collision& c);
  void hit();
  void repair(engine::GameObject& pickup);
  void destroy(const engine::Collision& c);
  void showHealth(bool repairing);

  ContactGrace grace_;
};

}  // namespace game

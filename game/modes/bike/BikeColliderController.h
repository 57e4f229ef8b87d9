// The rider on a bike level: path progress, checkpoint message and gates, falls and the course's volumes.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/OncePerStep.h"

namespace engine {
class GameObject;
class MotorbikeController;
class RigidBody;
}  // namespace engine

namespace game {

class BikeModeManager;
class LevelDataScript;

class BikeColliderController : public engine::Component {
 public:
  engine::Ref<engine::MotorbikeController> rideController;
  engine::Ref<BikeModeManager> managerScript;
  engine::Ref<engine::RigidBody> RB;
  std::vector<engine::Ref<engine::GameObject>> path;
  engine::Ref<engine::GameObject> PathGroup;
  engine::Ref<engine::GameObject> Target;
  int counter = 0;  // index of Target; counter - 1 is the last point reached
  float DstanceFromPoint = 1.0f;
  engine::Ref<engine::GameObject> CHeckPointImage;

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& c) override;

  void Respawn();
  void removeWaypoint();
  void HidingCHeckPointImage();

 private:
  LevelDataScript* levelData() const;
  void buildPath();
  void passPoint();
  void showCheckPoint();
  // The bike's colliders may all touch one volume in the same physics step; it counts once.
  bool firstContactThisStep(const engine::GameObject* other);

  OncePerStep contacts_;  // a car of several colliders meets each volume once a step
};

}  // namespace game

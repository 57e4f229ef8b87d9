// The rider on a bike level: path progress, checkpoint message and gates, falls and the course's volumes.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/OncePerStep.h"
#include "game/foundation/PathProgress.h"

namespace engine {
class GameObject;
class MotorbikeController;
class RigidBody;
}  // namespace engine

namespace game {

class BikeModeManager;
class LevelDataScript;

class BikeColliderController : public PathProgress {
 public:
  engine::Ref<engine::MotorbikeController> rideController;
  engine::Ref<BikeModeManager> managerScript;
  engine::Ref<engine::RigidBody> RB;
  engine::Ref<engine::GameObject> CHeckPointImage;

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& c) override;

  void Respawn();
  void removeWaypoint();
  void HidingCHeckPointImage();

 private:
  LevelDataScript* levelData() const;
  void passPoint();
  void showCheckPoint();
  // The bike's colliders may all touch one volume in the same physics step; it counts once.
  bool firstContactThisStep(const engine::GameObject* other);

  OncePerStep contacts_;  // a car of several colliders meets each volume once a step
};

}  // namespace game

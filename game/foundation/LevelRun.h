// What a recording and a replay of a level run look at: the scene's level controller, the
// player's vehicle, the run's outcome and a hash of every vehicle's state.
#pragma once
#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class CarController;
class GameObject;
class Scene;
class World;
}  // namespace engine

namespace game {

class LevelController;

class LevelRun {
 public:
  // The level controller among the scene's objects (inactive ones included); null for a scene
  // that is not a level (the menu, the free ride).
  static LevelController* controllerIn(const engine::Scene& scene);
  // The vehicle the controller spawned for the player; null before it spawns.
  static engine::CarController* playerCar(const LevelController& controller);
  // The pose and motion of every rigid body (the vehicles and whatever they pushed), bit for
  // bit, in the order the bodies came into the world.
  static std::uint64_t stateHash(const engine::World& world);
};

// The controller's player vehicle, looked up again only when the player's object changes (a
// lookup goes through every component of the object; a recording asks every step).
class PlayerCar {
 public:
  engine::CarController* of(const LevelController& controller);

 private:
  engine::Ref<engine::GameObject> owner_;
  engine::Ref<engine::CarController> car_;
};

}  // namespace game

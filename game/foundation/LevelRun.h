// What a recording and a replay of a level run look at: the scene's level controller, the
// player's vehicle, the run's outcome and a hash of every vehicle's state.
#pragma once
#include <cstdint>

namespace engine {
class CarController;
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
  // Every vehicle's pose and motion, bit for bit, in the world's object order.
  static std::uint64_t vehicleHash(const engine::World& world);
};

}  // namespace game

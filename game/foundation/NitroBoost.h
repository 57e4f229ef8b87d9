// The nitro of the car levels (stunt, race, online race): the blur, the held input, the engine's boost.
#pragma once

namespace engine {
class CarController;
class ChaseCamera;
class DrivingButtons;
class RadialBlur;
class World;
}  // namespace engine

namespace game {

class NitroBoost {
 public:
  // What a boost acts on; any of them may be missing.
  struct Parts {
    engine::RadialBlur* blur = nullptr;
    engine::DrivingButtons* buttons = nullptr;
    engine::CarController* car = nullptr;
  };

  // The blur on (devices with more than 1024 MB only), the driving buttons' nitro input held and
  // the engine's torque raised.
  static void start(engine::World& world, const Parts& parts);
  // The blur off, the input released, and the car back to the mode's top speed and torque.
  static void stop(engine::World& world, const Parts& parts, float topSpeed, float torque);
  // While the boost holds, the top speed climbs by 50 a frame up to 3000, then falls back to 2400.
  static void raiseTopSpeed(engine::CarController* car);
  // The chase camera eases each frame toward the distance of the moment (the boost's or the normal one).
  static void easeFollowDistance(engine::ChaseCamera* chase, double deltaTime, float distance);
};

}  // namespace game

// What a driver asks of a vehicle for one step: pedals, steering and nitro.
#pragma once

namespace engine {

struct DriveInput {
  float throttle = 0.0f;  // 0 … 1
  float brake = 0.0f;     // 0 … 1; held at a standstill it reverses
  float steer = 0.0f;     // -1 (left) … 1 (right)
  float nitro = 0.0f;     // the nitro button's value; above 1.5 the car boosts
  bool any() const { return throttle > 0.0f || brake > 0.0f || steer != 0.0f || nitro > 1.5f; }
};

}  // namespace engine

// How a force given to a rigid body is meant: per step, with or without the body's mass.
#pragma once

namespace engine {

// Force: newtons over the next step. Acceleration: like Force but ignores mass.
// Impulse: an instant change of momentum. VelocityChange: an instant change of velocity, ignores mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine

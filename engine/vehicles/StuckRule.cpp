// The stuck rule's step.
#include "engine/vehicles/StuckRule.h"

namespace engine {

bool StuckRule::update(float dt, float speedKmh, float forwardVelocity, bool drivingEnabled) {
  if (!drivingEnabled) return reversing_;
  const Times& t = times();
  if (speedKmh <= 5.0f && forwardVelocity < 1.0f) stuckTime_ += dt;
  // Compared with a hair of slack: the time is a sum of fixed steps.
  if (stuckTime_ >= t.reverseAfter - 1e-4f) reversing_ = true;
  if (stuckTime_ >= t.forwardAfter - 1e-4f || speedKmh >= t.recoverSpeed) {
    reversing_ = false;
    stuckTime_ = 0.0f;
  }
  return reversing_;
}

}  // namespace engine

// Gear choice and revs.
#include "engine/vehicles/GearBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kIdle = 0.12f;
constexpr float kShiftRevs = 0.45f;     // where a gear above the first starts
constexpr float kDownShiftGap = 0.04f;  // of the top speed, so a car at a gear's edge does not hunt
constexpr float kStandingKmh = 1.0f;

}  // namespace

float GearBox::gearTop(int gear) {
  // Longer gears higher up, as a road car has them.
  static constexpr float kTops[kGears] = {0.2f, 0.38f, 0.57f, 0.78f, 1.0f};
  return kTops[std::clamp(gear, 1, kGears) - 1];
}

void GearBox::update(float forwardKmh, float topKmh, float throttle) {
  const float top = std::max(topKmh, 1.0f);
  const float share = std::abs(forwardKmh) / top;
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  if (std::abs(forwardKmh) < kStandingKmh) {
    // Standing: neutral, revving with the pedal.
    gear_ = 0;
    revs_ = kIdle + 0.25f * throttle;
    return;
  }
  if (forwardKmh < 0.0f) {
    gear_ = -1;
    revs_ = std::min(kIdle + share / gearTop(1) * (1.0f - kIdle), 1.0f);
    return;
  }
  if (gear_ < 1) gear_ = 1;
  while (gear_ < kGears && share > gearTop(gear_)) ++gear_;
  while (gear_ > 1 && share < gearTop(gear_ - 1) - kDownShiftGap) --gear_;
  const float low = gear_ == 1 ? 0.0f : gearTop(gear_ - 1);
  const float through = std::clamp((share - low) / (gearTop(gear_) - low), 0.0f, 1.0f);
  const float from = gear_ == 1 ? kIdle : kShiftRevs;
  revs_ = from + (1.0f - from) * through;
}

}  // namespace engine

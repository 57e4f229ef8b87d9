// An automatic gearbox for what the driver hears: gears up to the car's own top speed, revs
// that climb through each gear and drop on every upshift.
#pragma once

namespace engine {

class GearBox {
 public:
  static constexpr int kGears = 5;

  // Forward speed in km/h (below zero: rolling backwards), the car's own top speed (km/h, not
  // a nitro boost's) and the throttle 0…1; once a physics step.
  void update(float forwardKmh, float topKmh, float throttle);
  void reset() { *this = GearBox(); }

  // −1 reverse, 0 standing in neutral, 1 … kGears.
  int gear() const { return gear_; }
  // 0 idle … 1 the limiter.
  float revs() const { return revs_; }

 private:
  // The share of the top speed where each gear ends.
  static float gearTop(int gear);
  int gear_ = 0;
  float revs_ = 0.0f;
};

}  // namespace engine

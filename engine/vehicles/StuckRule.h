// When an AI car counts as stuck, when it backs out and when it drives on again.
#pragma once

namespace engine {

// While the speed (km/h) is at most 5 and the forward velocity (m/s, the car's own frame) is
// below 1, the stuck time grows by the step; from `reverseAfter` the driver reverses; at
// `forwardAfter`, or whenever the speed reaches `recoverSpeed`, it drives forward again and the
// stuck time is 0. Nothing counts while driving is off.
class StuckRule {
 public:
  struct Times {
    float reverseAfter;
    float forwardAfter;
    float recoverSpeed;
  };
  static constexpr Times kNormal{15.0f, 18.0f, 25.0f};
  static constexpr Times kDerby{1.0f, 7.0f, 15.0f};

  void setDerby(bool on) { derby_ = on; }
  bool derby() const { return derby_; }
  const Times& times() const { return derby_ ? kDerby : kNormal; }

  // One step of dt seconds; returns whether the driver reverses now.
  bool update(float dt, float speedKmh, float forwardVelocity, bool drivingEnabled);
  bool reversing() const { return reversing_; }
  float stuckTime() const { return stuckTime_; }
  void reset() {
    stuckTime_ = 0.0f;
    reversing_ = false;
  }

 private:
  bool derby_ = false;
  bool reversing_ = false;
  float stuckTime_ = 0.0f;
};

}  // namespace engine

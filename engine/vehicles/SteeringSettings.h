// The player's chosen steering input (on-screen wheel, tilt or buttons), shared by the whole run.
#pragma once

namespace engine {

class World;

class SteeringSettings {
 public:
  enum class Mode { Buttons, Wheel, Tilt };

  // The run's record, created on first use as a world service.
  static SteeringSettings& of(World& world);

  void SetWheelSteering(bool on) { wheel_ = on; }
  void SetTiltSteering(bool on) { tilt_ = on; }
  bool wheelSteering() const { return wheel_; }
  bool tiltSteering() const { return tilt_; }
  // The wheel wins when both are on; both off means the steering buttons.
  Mode mode() const { return wheel_ ? Mode::Wheel : tilt_ ? Mode::Tilt : Mode::Buttons; }

 private:
  bool wheel_ = false;
  bool tilt_ = false;
};

}  // namespace engine

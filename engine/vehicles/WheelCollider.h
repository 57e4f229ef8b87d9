// One wheel of a vehicle: its suspension and tyre size, on the child object that marks the wheel's top mount.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// The object's position (in the vehicle) is the top of the suspension; the wheel hangs
// suspensionDistance below it at full extension. The controller that owns the vehicle reads
// these fields when it starts and writes the live state back every step.
class WheelCollider : public Component {
 public:
  float radius = 0.38f;
  float suspensionDistance = 0.3f;
  float spring = 0.0f;  // N/m; 0: chosen from the vehicle's mass
  float damper = 0.0f;  // N·s/m; 0: chosen from the vehicle's mass
  bool steer = false;
  bool motor = true;
  Ref<GameObject> model;  // the visible wheel the controller turns and spins

  // Live state, for effects and tests.
  bool isGrounded() const { return grounded_; }
  float suspensionLength() const { return suspensionLength_; }
  float load() const { return load_; }
  float steerAngle() const { return steerAngle_; }  // degrees, positive to the right
  void setState(bool grounded, float suspensionLength, float load, float steerAngleDegrees) {
    grounded_ = grounded;
    suspensionLength_ = suspensionLength;
    load_ = load;
    steerAngle_ = steerAngleDegrees;
  }

 private:
  bool grounded_ = false;
  float suspensionLength_ = 0.0f;
  float load_ = 0.0f;
  float steerAngle_ = 0.0f;
};

}  // namespace engine

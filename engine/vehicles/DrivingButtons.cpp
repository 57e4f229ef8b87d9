// Mapping held inputs and the chosen steering onto a vehicle's input.
#include "engine/vehicles/DrivingButtons.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/vehicles/SteeringSettings.h"

namespace engine {

DriveInput DrivingButtons::readFrom(const Input& input, const SteeringSettings& steering, float nitroInput) {
  DriveInput in;
  in.throttle = input.held("accelerate") ? 1.0f : 0.0f;
  in.brake = input.held("brake") ? 1.0f : 0.0f;
  // The keys stay live in every mode (a desktop player steers with them); the analog
  // value of the wheel or the tilt only counts when that steering is chosen.
  float keys = (input.held("right") ? 1.0f : 0.0f) - (input.held("left") ? 1.0f : 0.0f);
  in.steer = steering.mode() == SteeringSettings::Mode::Buttons ? keys : input.steerAxis();
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  in.nitro = std::max(nitroInput, input.held("nitro") ? kHeldNitro : 0.0f);
  return in;
}

DriveInput DrivingButtons::read() const {
  return readFrom(world().input(), SteeringSettings::of(world()), nitroInput_);
}

void DrivingButtons::lateUpdate() {
  const SteeringSettings::Mode mode = SteeringSettings::of(world()).mode();
  if (GameObject* wheel = steeringWheel.get()) wheel->setActive(mode == SteeringSettings::Mode::Wheel);
  for (auto& b : steerButtons)
    if (GameObject* o = b.get()) o->setActive(mode == SteeringSettings::Mode::Buttons);
}

DrivingButtons* DrivingButtons::find(World& world) { return world.findObjectOfType<DrivingButtons>(); }

}  // namespace engine

// The recorded input, with the displaced driver still running.
#include "game/foundation/ReplayDriver.h"

#include "engine/core/GameObject.h"

namespace game {

// Runs the displaced driver for its side effects, discards the input it returns and answers with
// source(), or a default DriveInput when no source is set.
engine::DriveInput ReplayDriver::drive(engine::CarController& car, double dt) {
  engine::VehicleDriver* displaced = nullptr;
  for (const auto& c : gameObject().components()) {
    auto* d = dynamic_cast<engine::VehicleDriver*>(c.get());
    // Skipping itself prevents endless recursion.
    if (d && d != this && d->isActiveAndEnabled() && (!displaced || d->priority() > displaced->priority()))
      displaced = d;
  }
  if (displaced) displaced->drive(car, dt);
  return source ? source() : engine::DriveInput{};
}

}  // namespace game

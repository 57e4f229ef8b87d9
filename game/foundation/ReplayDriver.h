// Drives the player's vehicle in a replay with the input recorded for each fixed step.
#pragma once
#include <functional>

#include "engine/vehicles/VehicleDriver.h"

namespace game {

class ReplayDriver : public engine::VehicleDriver {
 public:
  // The recorded input of the step being run.
  std::function<engine::DriveInput()> source;

  // The driver that would be in charge without this one still drives (its own state and what it
  // does to the vehicle, such as a bot's reset, happen as they did); what it asks for is replaced.
  engine::DriveInput drive(engine::CarController& car, double dt) override;
  // Over every other driver, the bot included: the recording says what the vehicle was asked.
  int priority() const override { return 100; }
};

}  // namespace game

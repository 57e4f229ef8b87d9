// Base of the components that drive a vehicle instead of the player (AI driver, driving bot).
#pragma once
#include "engine/core/Component.h"
#include "engine/vehicles/DriveInput.h"

namespace engine {

class CarController;

class VehicleDriver : public Component {
 public:
  // The input for the coming physics step; called every fixed step while this driver is the
  // vehicle's active one and driving is enabled.
  virtual DriveInput drive(CarController& car, double dt) = 0;
  // Among several enabled drivers on one vehicle the highest wins (the bot over the AI).
  virtual int priority() const { return 0; }
};

}  // namespace engine

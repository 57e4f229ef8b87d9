// The motorbike controller: a two-wheeled car held upright at the lean of the turn, with a rider on it.
#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/vehicles/CarController.h"

namespace engine {

class GameObject;

// Wheels are the WheelCollider children "WheelFront" and "WheelRear". The rider's control is
// the bike's driving switch: off, the bike ignores the rider's input and rolls on upright.
class MotorbikeController : public CarController {
 public:
  float maxLean = 35.0f;  // degrees, reached at full steer from about 12 m/s
  Ref<GameObject> rider;  // leans a little further into the turn than the bike

  MotorbikeController();

  void setRiderControl(bool on) { SetDrivingEnabled(on); }
  bool riderControl() const { return drivingEnabled(); }
  // The bike's roll, degrees, positive to the right.
  float lean() const;

  void start() override;
  void update() override;

 protected:
  void configure(CarTuning& tuning) override;
  WheelCollider* wheelInSlot(int slot) const override;

 private:
  glm::quat riderRest_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine

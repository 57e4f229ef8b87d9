// Type registration of the vehicle components: fields for scene and template files, operations for bindings.
#include "engine/vehicles/VehicleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingBot.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/MotorbikeController.h"
#include "engine/vehicles/VehicleEffects.h"
#include "engine/vehicles/WheelCollider.h"

namespace engine {

// AI modes by name in the files (or 0 and 1).
void readField(const nlohmann::json& j, AIMode& out, LoadContext& ctx) {
  if (j == "FollowWaypoints" || j == 0) return void(out = AIMode::FollowWaypoints);
  if (j == "ChaseTarget" || j == 1) return void(out = AIMode::ChaseTarget);
  ctx.fail("mode is \"FollowWaypoints\" or \"ChaseTarget\"");
}

namespace {

template <class T>
void followFields(TypeBuilder<T> b) {
  b.field("target", &T::target)
      .field("following", &T::following)
      .field("distance", &T::distance)
      .field("height", &T::height)
      .field("rotationDamping", &T::rotationDamping, nonNegative)
      .field("heightDamping", &T::heightDamping, nonNegative)
      .field("lookHeight", &T::lookHeight);
}

}  // namespace

void registerVehicleTypes(TypeRegistry& r) {
  using Car = CarController;
  r.add<Car>("CarController")
      .field("engineTorque", &Car::engineTorque, nonNegative)
      .field("topSpeed", &Car::topSpeed, nonNegative)
      .field("maxSteerAngle", &Car::maxSteerAngle, nonNegative)
      .field("brakeDeceleration", &Car::brakeDeceleration, nonNegative)
      .field("grip", &Car::grip, positive)
      .field("nitroAcceleration", &Car::nitroAcceleration, nonNegative)
      .field("nitroCapacity", &Car::nitroCapacity, nonNegative)
      .field("playerControlled", &Car::playerControlled)
      .op("SetTopSpeed", &Car::SetTopSpeed)
      .op("SetEngineTorque", &Car::SetEngineTorque);
  r.add<MotorbikeController>("MotorbikeController")
      .inherits(*r.find("CarController"))
      .field("maxLean", &MotorbikeController::maxLean, inRange(0, 60))
      .field("rider", &MotorbikeController::rider);

  r.add<VehicleEffects>("VehicleEffects")
      .field("dust", &VehicleEffects::dust)
      .field("smoke", &VehicleEffects::smoke)
      .field("skidMarks", &VehicleEffects::skidMarks);
  r.add<WheelCollider>("WheelCollider")
      .field("radius", &WheelCollider::radius, positive)
      .field("suspensionDistance", &WheelCollider::suspensionDistance, positive)
      .field("spring", &WheelCollider::spring, nonNegative)
      .field("damper", &WheelCollider::damper, nonNegative)
      .field("steer", &WheelCollider::steer)
      .field("motor", &WheelCollider::motor)
      .field("model", &WheelCollider::model);

  r.add<DrivingButtons>("DrivingButtons")
      .field("steeringWheel", &DrivingButtons::steeringWheel)
      .field("steerButtons", &DrivingButtons::steerButtons)
      .op("SetNitroInput", &DrivingButtons::SetNitroInput);

  auto chase = r.add<ChaseCamera>("ChaseCamera");
  followFields(chase);
  chase.op("SetCameraTarget", &ChaseCamera::SetCameraTarget)
      .op("SetFollowDistance", &ChaseCamera::SetFollowDistance)
      .op("SetFollowHeight", &ChaseCamera::SetFollowHeight);
  auto bikeCam = r.add<BikeFollowCamera>("BikeFollowCamera");
  followFields(bikeCam);
  bikeCam.op("setTarget", &BikeFollowCamera::setTarget);

  r.add<AIDriver>("AIDriver")
      .field("route", &AIDriver::route)
      .field("mode", &AIDriver::mode)
      .field("chaseTarget", &AIDriver::chaseTarget)
      .field("aiTopSpeed", &AIDriver::aiTopSpeed, nonNegative)
      .field("waypointPassRadius", &AIDriver::waypointPassRadius, positive)
      .field("derbyMode", &AIDriver::derbyMode)
      .field("nitroFlame", &AIDriver::nitroFlame)
      .op("SetAIRoute", &AIDriver::SetAIRoute)
      .op("SetAIMode", static_cast<void (AIDriver::*)(int)>(&AIDriver::SetAIMode))
      .op("SetChaseTarget", &AIDriver::SetChaseTarget)
      .op("SetAITopSpeed", &AIDriver::SetAITopSpeed)
      .op("SetWaypointPassRadius", &AIDriver::SetWaypointPassRadius);

  r.add<DrivingBot>("DrivingBot")
      .field("pathRoot", &DrivingBot::pathRoot)
      .field("cruiseSpeed", &DrivingBot::cruiseSpeed, nonNegative)
      .field("goalRadius", &DrivingBot::goalRadius, positive)
      .op("setPathFrom", &DrivingBot::setPathFrom);
}

}  // namespace engine

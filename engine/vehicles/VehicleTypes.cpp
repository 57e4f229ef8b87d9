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
  // A comparison with a JSON value of another type yields false and does not throw, so a null, a
  // boolean or an unknown name falls through both tests to ctx.fail and leaves out unchanged.
  if (j == "FollowWaypoints" || j == 0) return void(out = AIMode::FollowWaypoints);
  if (j == "ChaseTarget" || j == 1) return void(out = AIMode::ChaseTarget);
  ctx.fail("mode is \"FollowWaypoints\" or \"ChaseTarget\"");
}

namespace {

// T is deduced from the builder, so one body serves both follow cameras; each must have all seven
// members under exactly these names. Only the two damping fields carry a limit here.
template <class T>
void followFields(TypeBuilder<T> b) {
  b.fields(AERO_NAMED(T, target, following, distance, height, lookHeight))
      .field("rotationDamping", &T::rotationDamping, nonNegative)
      .field("heightDamping", &T::heightDamping, nonNegative);
}

}  // namespace

// The order matters in one place: CarController has to be registered before MotorbikeController,
// which looks it up by name.
void registerVehicleTypes(TypeRegistry& r) {
  using Car = CarController;
  // Zero is accepted for the nonNegative fields, such as a car without nitro, while grip has to be
  // above zero.
  r.add<Car>("CarController")
      .field("engineTorque", &Car::engineTorque, nonNegative)
      .field("topSpeed", &Car::topSpeed, nonNegative)
      .field("maxSteerAngle", &Car::maxSteerAngle, nonNegative)
      .field("brakeDeceleration", &Car::brakeDeceleration, nonNegative)
      .field("grip", &Car::grip, positive)
      .field("nitroAcceleration", &Car::nitroAcceleration, nonNegative)
      .field("nitroCapacity", &Car::nitroCapacity, nonNegative)
      .fields(AERO_NAMED(Car, playerControlled))
      .ops(AERO_NAMED(Car, SetTopSpeed, SetEngineTorque));
  // The result of find is dereferenced on the spot, with no check, so the name must match the
  // string registered above.
  r.add<MotorbikeController>("MotorbikeController")
      .inherits(*r.find("CarController"))
      .field("maxLean", &MotorbikeController::maxLean, inRange(0, 60))
      .fields(AERO_NAMED(MotorbikeController, rider));

  r.add<VehicleEffects>("VehicleEffects").fields(AERO_NAMED(VehicleEffects, dust, smoke, skidMarks));
  // spring and damper accept 0 because that value asks for one chosen from the vehicle's mass; a
  // wheel without radius or suspension travel is refused.
  r.add<WheelCollider>("WheelCollider")
      .field("radius", &WheelCollider::radius, positive)
      .field("suspensionDistance", &WheelCollider::suspensionDistance, positive)
      .field("spring", &WheelCollider::spring, nonNegative)
      .field("damper", &WheelCollider::damper, nonNegative)
      .fields(AERO_NAMED(WheelCollider, steer, motor, model));

  r.add<DrivingButtons>("DrivingButtons")
      .fields(AERO_NAMED(DrivingButtons, steeringWheel, steerButtons))
      .ops(AERO_NAMED(DrivingButtons, SetNitroInput));

  // The builder is kept in a variable because followFields is a free function and can't be called
  // in the middle of a chain.
  auto chase = r.add<ChaseCamera>("ChaseCamera");
  followFields(chase);
  chase.ops(AERO_NAMED(ChaseCamera, SetCameraTarget, SetFollowDistance, SetFollowHeight));
  auto bikeCam = r.add<BikeFollowCamera>("BikeFollowCamera");
  followFields(bikeCam);
  bikeCam.ops(AERO_NAMED(BikeFollowCamera, setTarget));

  // SetAIMode is bound apart from the other operations: the cast names the signature that takes an
  // int, which selects that one among overloads.
  r.add<AIDriver>("AIDriver")
      .fields(AERO_NAMED(AIDriver, route, mode, chaseTarget, derbyMode, nitroFlame))
      .field("aiTopSpeed", &AIDriver::aiTopSpeed, nonNegative)
      .field("waypointPassRadius", &AIDriver::waypointPassRadius, positive)
      .ops(AERO_NAMED(AIDriver, SetAIRoute, SetChaseTarget, SetAITopSpeed, SetWaypointPassRadius))
      .op("SetAIMode", static_cast<void (AIDriver::*)(int)>(&AIDriver::SetAIMode));

  // A cruise speed of 0 is allowed, but the goal radius must be positive.
  r.add<DrivingBot>("DrivingBot")
      .fields(AERO_NAMED(DrivingBot, pathRoot))
      .field("cruiseSpeed", &DrivingBot::cruiseSpeed, nonNegative)
      .field("goalRadius", &DrivingBot::goalRadius, positive)
      .ops(AERO_NAMED(DrivingBot, setPathFrom));
}

}  // namespace engine

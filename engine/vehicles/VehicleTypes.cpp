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
#include "engine/vehicles/WheelCollider.h"

namespace engine {

namespace {

// Describes the vehicle components to the registry: the JSON name of each field, how its value is
// read, and the operations that can be called by name. Plain fields are handed over as member
// pointers, while custom ones pass through a lambda, which for numbers calls one of the two range
// readers and reports a bad value through the load context. carFields and followFields add the
// entries that two component types share, and registerVehicleTypes then adds what is particular to
// each type. No state is kept here; everything goes into the registry passed in.
void readNonNegative(const nlohmann::json& j, float& out, LoadContext& ctx) {
  // The type test comes first because get<float> throws on a value such as a string, and || skips
  // the comparison once the test has failed.
  if (!j.is_number() || j.get<float>() < 0.0f) ctx.fail("expected a number of at least 0");
  out = j.get<float>();
}

void readPositive(const nlohmann::json& j, float& out, LoadContext& ctx) {
  if (!j.is_number() || j.get<float>() <= 0.0f) ctx.fail("expected a number above 0");
  out = j.get<float>();
}

// Shared by the car and the motorbike. The builder is taken by value, so a caller that kept its
// own can go on adding entries afterwards. The cast on playerControlled matters when T inherits
// the member: &T::playerControlled then has the base class's pointer type, and the cast turns it
// into a pointer to a member of T.
template <class T>
void carFields(TypeBuilder<T> b) {
  b.custom("engineTorque", [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.engineTorque, ctx); })
      .custom("topSpeed", [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.topSpeed, ctx); })
      .custom("maxSteerAngle", [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.maxSteerAngle, ctx); })
      .custom("brakeDeceleration",
              [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.brakeDeceleration, ctx); })
      .custom("grip", [](T& c, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, c.grip, ctx); })
      .custom("nitroAcceleration",
              [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.nitroAcceleration, ctx); })
      .custom("nitroCapacity",
              [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.nitroCapacity, ctx); })
      .field("playerControlled", static_cast<bool T::*>(&T::playerControlled))
      .op("SetTopSpeed", &T::SetTopSpeed)
      .op("SetEngineTorque", &T::SetEngineTorque);
}

// Shared by the two follow cameras, so both use the same names in files. Only the two damping
// values are range-checked here, and 0 is allowed for them.
template <class T>
void followFields(TypeBuilder<T> b) {
  b.field("target", &T::target)
      .field("following", &T::following)
      .field("distance", &T::distance)
      .field("height", &T::height)
      .custom("rotationDamping",
              [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.rotationDamping, ctx); })
      .custom("heightDamping", [](T& c, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, c.heightDamping, ctx); })
      .field("lookHeight", &T::lookHeight);
}

}  // namespace

// The strings are the contract with stored data and bindings: a C++ member can be renamed freely
// as long as its string stays the same.
void registerVehicleTypes(TypeRegistry& r) {
  carFields(r.add<CarController>("CarController"));
  auto bike = r.add<MotorbikeController>("MotorbikeController");
  carFields(bike);
  // The lower bound is checked by the reader and the upper bound afterwards, on the value already
  // stored: 60 passes, 60.5 fails.
  bike.custom("maxLean", [](MotorbikeController& c, const nlohmann::json& j, LoadContext& ctx) {
        readNonNegative(j, c.maxLean, ctx);
        if (c.maxLean > 60.0f) ctx.fail("maxLean is at most 60 degrees");
      })
      .field("rider", &MotorbikeController::rider);

  // Radius and suspension distance must be above 0, but spring and damper may be 0, since that
  // value asks for one chosen from the vehicle's mass.
  r.add<WheelCollider>("WheelCollider")
      .custom("radius", [](WheelCollider& w, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, w.radius, ctx); })
      .custom("suspensionDistance",
              [](WheelCollider& w, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, w.suspensionDistance, ctx); })
      .custom("spring", [](WheelCollider& w, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, w.spring, ctx); })
      .custom("damper", [](WheelCollider& w, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, w.damper, ctx); })
      .field("steer", &WheelCollider::steer)
      .field("motor", &WheelCollider::motor)
      .field("model", &WheelCollider::model);

  r.add<DrivingButtons>("DrivingButtons")
      .field("steeringWheel", &DrivingButtons::steeringWheel)
      .field("steerButtons", &DrivingButtons::steerButtons)
      .op("SetNitroInput", &DrivingButtons::SetNitroInput);

  // The builder is kept in a variable because followFields returns nothing to chain on.
  auto chase = r.add<ChaseCamera>("ChaseCamera");
  followFields(chase);
  chase.op("SetCameraTarget", &ChaseCamera::SetCameraTarget)
      .op("SetFollowDistance", &ChaseCamera::SetFollowDistance)
      .op("SetFollowHeight", &ChaseCamera::SetFollowHeight);
  auto bikeCam = r.add<BikeFollowCamera>("BikeFollowCamera");
  followFields(bikeCam);
  bikeCam.op("setTarget", &BikeFollowCamera::setTarget);

  // The cast on SetAIMode selects the overload that takes an int, so this operation receives the
  // mode as a number.
  r.add<AIDriver>("AIDriver")
      .field("route", &AIDriver::route)
      .custom("mode",
              [](AIDriver& a, const nlohmann::json& j, LoadContext& ctx) {
                // A mode may be given by name or by number, so "ChaseTarget" and 1 mean the same.
                // Names must match exactly: "chasetarget" matches neither line and reaches the
                // failure below. The void cast lets the assignment and the return share one
                // statement.
                if (j == "FollowWaypoints" || j == 0) return void(a.mode = AIMode::FollowWaypoints);
                if (j == "ChaseTarget" || j == 1) return void(a.mode = AIMode::ChaseTarget);
                ctx.fail("mode is \"FollowWaypoints\" or \"ChaseTarget\"");
              })
      .field("chaseTarget", &AIDriver::chaseTarget)
      .custom("aiTopSpeed", [](AIDriver& a, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, a.aiTopSpeed, ctx); })
      .custom("waypointPassRadius",
              [](AIDriver& a, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, a.waypointPassRadius, ctx); })
      .field("derbyMode", &AIDriver::derbyMode)
      .field("nitroFlame", &AIDriver::nitroFlame)
      .op("SetAIRoute", &AIDriver::SetAIRoute)
      .op("SetAIMode", static_cast<void (AIDriver::*)(int)>(&AIDriver::SetAIMode))
      .op("SetChaseTarget", &AIDriver::SetChaseTarget)
      .op("SetAITopSpeed", &AIDriver::SetAITopSpeed)
      .op("SetWaypointPassRadius", &AIDriver::SetWaypointPassRadius);

  // A cruise speed of 0 is accepted, but the goal radius must be above 0.
  r.add<DrivingBot>("DrivingBot")
      .field("pathRoot", &DrivingBot::pathRoot)
      .custom("cruiseSpeed", [](DrivingBot& b, const nlohmann::json& j, LoadContext& ctx) { readNonNegative(j, b.cruiseSpeed, ctx); })
      .custom("goalRadius", [](DrivingBot& b, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, b.goalRadius, ctx); })
      .op("setPathFrom", &DrivingBot::setPathFrom);
}

}  // namespace engine

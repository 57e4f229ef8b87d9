// The car controller's operations on flat ground: top speed, brakes, steering, switches, nitro and start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/WheelCollider.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

// Drives whole cars, built from templates, on a flat deck and judges them by what can be read from
// outside: position, heading, speed, gears and wheel poses. A typical case spawns a car, lets it
// settle, holds named inputs, advances the simulation with run, each or runUntil, then reads the
// CarController or the transform. Held inputs stay held until they are released, so the order of
// hold and release calls is part of what each case tests. A positive result from runUntil means
// the condition was met in time. GetSpeed is in km/h, while velocity is in metres per second.
float yawDegrees(const GameObject& o) {
  const glm::vec3 f = o.transform().forward();
  // Heading is 0 along +z and 90 along +x, so a right turn from the start pose raises it. The
  // result wraps at 180: going from 170 to -170 would read as -340, so the plain differences taken
  // below need headings that stay clear of straight back.
  return glm::degrees(std::atan2(f.x, f.z));
}

// GoogleTest builds a new fixture for each case, so no held input, car or layer setting carries
// over from one to the next.
class CarTest : public ::testing::Test {
 protected:
  CarTest() { rig.deck(4000.0f); }
  GameObject* spawn(const std::string& templ = "vehicles/Vehicle0") {
    GameObject* o = rig.spawn(templ, {0.0f, 0.0f, 0.0f});
    rig.run(1.0);  // settle on the springs
    return o;
  }
  VehicleRig rig;
};

class TopSpeedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TopSpeedTest, ReachesAndHoldsItsTopSpeedWithoutPassingIt) {
  VehicleRig rig;
  rig.deck(4000.0f);
  GameObject* o = rig.spawn(GetParam(), {0, 0, 0});
  CarController& car = VehicleRig::car(o);
  rig.run(0.5);
  const float top = car.GetTopSpeed();
  rig.hold("accelerate", true);
  float highest = 0.0f;
  // The condition also records the peak speed each time it is called, so an overshoot on the way
  // up is caught even if the car has slowed again by the time it returns.
  const double reached = rig.runUntil(
      [&] {
        highest = std::max(highest, car.GetSpeed());
        return car.GetSpeed() >= 0.98f * top;
      },
      40.0);
  ASSERT_GT(reached, 0.0) << GetParam() << " got to " << car.GetSpeed() << " of " << top;
  EXPECT_LT(reached, 30.0) << "too sluggish for an arcade car";
  // The throttle is still held here. Three more seconds at the limit show that the car neither
  // creeps past it nor falls back below 98 per cent.
  rig.each(3.0, [&](double) { highest = std::max(highest, car.GetSpeed()); });
  EXPECT_GE(car.GetSpeed(), 0.98f * top);
  EXPECT_LE(highest, top + 0.5f);
  EXPECT_GT(o->transform().up().y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Garage, TopSpeedTest,
                         ::testing::Values("vehicles/Vehicle0", "vehicles/Vehicle4", "vehicles/Vehicle6",
                                           "vehicles/Vehicle8", "vehicles/Vehicle10"));

TEST_F(CarTest, BrakesToAStopAndStaysStopped) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 100.0f; }, 20.0), 0.0);
  rig.release();
  rig.hold("brake", true);
  const float from = o->transform().position().z;
  // The signed forward speed is used because a held brake turns into reverse: GetSpeed would rise
  // again once the car rolled backwards, whereas this condition stays true.
  const double stopped = rig.runUntil([&] { return car.forwardSpeed() < 0.5f; }, 10.0);
  ASSERT_GT(stopped, 0.0);
  EXPECT_LT(stopped, 3.5);  // about 1 g of braking from 100 km/h
  // 100 km/h is 27.8 m/s, which at 1 g takes about 2.8 s and 39 m to lose. The limits of 3.5 s and
  // 60 m leave room for the brakes to build up.
  EXPECT_LT(o->transform().position().z - from, 60.0f);
  // The brake has to be let go before the rest check, or the car would set off in reverse.
  rig.release();
  const glm::vec3 at = o->transform().position();
  rig.run(2.0);
  EXPECT_LT(glm::distance(o->transform().position(), at), 0.3f);
  EXPECT_LT(car.GetSpeed(), 0.5f);
}

TEST_F(CarTest, HoldingBrakeAtAStandstillReverses) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  rig.hold("brake", true);
  rig.run(3.0);
  EXPECT_LT(car.forwardSpeed(), -3.0f);
  EXPECT_LE(car.GetSpeed(), 41.0f);  // the reverse gear's own limit
}

TEST_F(CarTest, SteersTowardsTheHeldSide) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 60.0f; }, 10.0), 0.0);
  const float before = yawDegrees(*o);
  rig.hold("right", true);
  rig.run(1.0);
  const float afterRight = yawDegrees(*o);
  EXPECT_GT(afterRight - before, 15.0f);
  // Right is released before left is pressed, so the two sides never act together.
  rig.hold("right", false);
  rig.hold("left", true);
  rig.run(2.0);
  // Measured from the heading after the right turn, not from the start: if that was 30 degrees,
  // the car must now be below 15.
  EXPECT_LT(yawDegrees(*o) - afterRight, -15.0f);
  EXPECT_GT(o->transform().up().y, 0.95f);
}

TEST_F(CarTest, IgnoresAllInputWhileDrivingIsOffAndDrivesAgainWhenOn) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  car.SetDrivingEnabled(false);
  rig.hold("accelerate", true);
  rig.hold("right", true);
  rig.hold("nitro", true);
  const glm::vec3 at = o->transform().position();
  rig.run(3.0);
  EXPECT_LT(glm::distance(o->transform().position(), at), 0.1f);
  // The accelerate input is still held, so a zero here shows that the controller drops the input
  // itself rather than just failing to move the car.
  EXPECT_EQ(car.currentInput().throttle, 0.0f);
  // Nothing is pressed again after this. The car has to pick up the inputs that were held all
  // along.
  car.SetDrivingEnabled(true);
  rig.run(2.0);
  EXPECT_GT(car.GetSpeed(), 20.0f);
}

TEST_F(CarTest, DrivingOffAtSpeedCoastsWithoutSteering) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 120.0f; }, 20.0), 0.0);
  car.SetDrivingEnabled(false);  // a car crossing the finish line
  rig.hold("left", true);
  const float yaw = yawDegrees(*o);
  rig.run(1.0);
  EXPECT_NEAR(yawDegrees(*o), yaw, 1.0f);
  EXPECT_GT(car.GetSpeed(), 90.0f);  // it rolls on, it does not stop dead
  // Accelerate is still held, so a speed below the 120 reached before the switch shows that the
  // throttle is cut.
  EXPECT_LT(car.GetSpeed(), 120.0f);
}

TEST_F(CarTest, StaysPutWhileKinematicAndDrivesOnWhenReleased) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  RigidBody& body = *o->getComponent<RigidBody>();
  body.setKinematic(true);
  rig.hold("accelerate", true);
  const glm::vec3 at = o->transform().position();
  rig.run(2.0);
  EXPECT_LT(glm::distance(o->transform().position(), at), 1e-3f);
  // The throttle was held throughout the kinematic phase, so the car must pull away from this
  // point without a new press.
  body.setKinematic(false);
  rig.run(2.0);
  EXPECT_GT(o->transform().position().z - at.z, 5.0f);
  EXPECT_GT(car.GetSpeed(), 20.0f);
}

TEST_F(CarTest, ACarAtRestStaysAtRest) {
  GameObject* o = spawn("vehicles/Vehicle3");
  CarController& car = VehicleRig::car(o);
  rig.run(2.0);
  const glm::vec3 at = o->transform().position();
  float highest = 0.0f;
  // The peak over ten seconds is kept, since a slow jitter on the springs could happen to read
  // zero at the final moment.
  rig.each(10.0, [&](double) { highest = std::max(highest, car.GetSpeed()); });
  EXPECT_LT(highest, 0.05f);
  EXPECT_LT(glm::distance(o->transform().position(), at), 0.01f);
}

TEST_F(CarTest, MoreTorqueAcceleratesHarder) {
  float reached[2];
  const float torques[2] = {5000.0f, 7000.0f};
  for (int i = 0; i < 2; ++i) {
    // Each torque gets its own world, so both runs start from the same state and differ only in
    // the engine setting.
    VehicleRig r;
    r.deck(1000.0f);
    GameObject* o = r.spawn("vehicles/Vehicle0", {0, 0, 0});
    r.run(0.5);
    VehicleRig::car(o).SetEngineTorque(torques[i]);
    r.hold("accelerate", true);
    r.run(3.0);
    reached[i] = VehicleRig::car(o).GetSpeed();
  }
  // The torque is 1.4 times as high, and the speed after three seconds must be more than 1.2 times
  // as high: 50 km/h in the first run asks for over 60 in the second.
  EXPECT_GT(reached[1], reached[0] * 1.2f);
}

TEST_F(CarTest, LoweringTheTopSpeedBleedsTheExcessOff) {
  GameObject* o = spawn("vehicles/Vehicle6");
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 200.0f; }, 30.0), 0.0);
  car.SetTopSpeed(120.0f);
  // At least 79 km/h, from 200 down to 121, has to go in this time although accelerate is still
  // held.
  rig.run(1.5);
  EXPECT_LE(car.GetSpeed(), 121.0f);
  float highest = 0.0f;
  rig.each(2.0, [&](double) { highest = std::max(highest, car.GetSpeed()); });
  EXPECT_LE(highest, 120.5f);
  // The lower bound catches a limiter that brakes on through the new limit instead of holding the
  // car near it.
  EXPECT_GT(car.GetSpeed(), 110.0f);
}

TEST_F(CarTest, NitroAboveOnePointFiveBoostsWhileTheReserveLasts) {
  GameObject& ui = rig.world.createObject("mobilebuttons");
  auto& buttons = ui.addComponent<DrivingButtons>();
  GameObject* o = spawn("vehicles/Vehicle4");
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 240.0f; }, 30.0), 0.0);
  // The limit is lifted far out of reach so that it cannot cap the gain in speed measured below.
  car.SetTopSpeed(3050.0f);
  buttons.SetNitroInput(1.5f);  // not above 1.5: no boost
  rig.run(0.5);
  EXPECT_FALSE(car.boosting());
  buttons.SetNitroInput(2.5f);
  rig.run(0.1);
  EXPECT_TRUE(car.boosting());
  const float start = car.GetSpeed();
  const double emptied = rig.runUntil([&] { return !car.boosting(); }, 10.0);
  // The capacity is compared as seconds of boost. The 0.1 s run before the timing began is missing
  // from the result, and the tolerance of 0.15 allows for it: a capacity of 3 would give about
  // 2.9.
  EXPECT_NEAR(emptied, car.nitroCapacity, 0.15);
  EXPECT_GT(car.GetSpeed(), start + 60.0f);
  buttons.SetNitroInput(0.0f);
  rig.run(3.0);
  EXPECT_GT(car.nitroReserve(), 0.5f);  // it refills while not boosting
}

TEST_F(CarTest, FourWheelPartsAreReadableAndTheModelsFollowTheWheels) {
  GameObject* o = spawn("vehicles/Vehicle5");
  CarController& car = VehicleRig::car(o);
  const auto colliders = car.wheelColliderObjects();
  const auto models = car.wheelModelObjects();
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(colliders[i], nullptr);
    EXPECT_EQ(colliders[i]->name(), names[i]);
    ASSERT_NE(models[i], nullptr);
    EXPECT_TRUE(colliders[i]->getComponent<WheelCollider>()->isGrounded());
  }
  // Taken before driving, because a model may be mounted with a turn of its own. Multiplying by
  // the inverse of this pose later leaves only the rotation added since.
  const glm::quat rest = models[2]->transform().localRotation();
  rig.hold("accelerate", true);
  rig.hold("left", true);
  rig.run(1.0);
  const glm::quat spun = glm::inverse(rest) * models[2]->transform().localRotation();
  EXPECT_GT(std::abs(glm::angle(spun)), 0.01f);  // the rear wheel rolls
  // It rolls about the car's sideways axis and stays a wheel on its side.
  EXPECT_GT(std::abs(glm::dot(models[2]->transform().up(), o->transform().right())), 0.99f);
  EXPECT_LT(colliders[0]->getComponent<WheelCollider>()->steerAngle(), -2.0f);  // the front wheel turns left
  // The wheel centre sits on the road: its radius above the deck.
  EXPECT_NEAR(models[2]->transform().position().y, colliders[2]->getComponent<WheelCollider>()->radius, 0.05f);
}

// The wheel models are posed when something reads them: a car whose models are looked at every
// frame and one whose models are looked at only at the end show the very same poses, and the
// second was not posed in between.
TEST(CarModels, WheelModelsReadLateShowThePoseOfTheLastUpdate) {
  // Two separate worlds receive identical commands, so the only difference between the drives is
  // when the wheel models are read.
  struct Drive {
    VehicleRig rig;
    GameObject* car = nullptr;
    Drive() {
      rig.deck(4000.0f);
      car = rig.spawn("vehicles/Vehicle5", {0.0f, 0.0f, 0.0f});
      rig.hold("accelerate", true);
      rig.hold("left", true);
    }
    std::array<GameObject*, 4> models() const { return VehicleRig::car(car).wheelModelObjects(); }
  };
  Drive watched, unwatched;
  for (int frame = 0; frame < 90; ++frame) {
    watched.rig.run(VehicleRig::kFrame);
    unwatched.rig.run(VehicleRig::kFrame);
    for (GameObject* m : watched.models()) (void)m->transform().localPosition();
    // This asks only whether a pose is pending. Reading a position or rotation here would apply it
    // and defeat the comparison.
    for (GameObject* m : unwatched.models()) EXPECT_TRUE(m->transform().poseWaiting());
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Transform& a = watched.models()[size_t(i)]->transform();
    const Transform& b = unwatched.models()[size_t(i)]->transform();
    // The comparisons are exact, as both worlds ran the same steps. They must also come before the
    // last check in this loop, since these reads are what clear the waiting pose.
    EXPECT_EQ(a.localPosition(), b.localPosition());
    EXPECT_EQ(a.localRotation(), b.localRotation());
    EXPECT_EQ(a.position(), b.position());
    EXPECT_FALSE(b.poseWaiting());
  }
  // The cars drove alike: reading the models changes nothing of the driving.
  EXPECT_EQ(watched.car->transform().position(), unwatched.car->transform().position());
  // Guards against an empty match in which both cars agree only because no wheel ever turned.
  EXPECT_GT(std::abs(glm::angle(unwatched.models()[2]->transform().localRotation())), 0.01f);
}

TEST_F(CarTest, SwitchedOffTheCarRollsOnAsAPlainBody) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  rig.hold("accelerate", true);
  ASSERT_GT(rig.runUntil([&] { return car.GetSpeed() >= 50.0f; }, 10.0), 0.0);
  car.setEnabled(false);
  rig.run(2.0);
  // No suspension any more: the body settles on its own box.
  const float bottom = o->transform().position().y;
  EXPECT_LT(bottom, 0.0f - 0.2f);
  // Accelerate is still held, so losing speed shows that the disabled controller no longer drives
  // the wheels.
  EXPECT_LT(car.GetSpeed(), 50.0f);
}

// With the race's ghost layers (player 8, opponents 10) ignoring each other, the player's wheels
// do not stand on an opponent either: it drops through onto the road.
TEST(CarLayerTest, WheelsOnlyStandOnWhatTheCarCollidesWith) {
  for (bool ghosts : {false, true}) {
    VehicleRig rig;
    rig.deck(200.0f);
    rig.physics->ignoreLayerCollision(8, 10, ghosts);
    GameObject* below = rig.spawn("opponents/Opponent2", {0, 0, 0});
    // Kinematic, so the lower car stays in place and cannot be pushed aside by the one landing on
    // it.
    below->getComponent<RigidBody>()->setKinematic(true);
    GameObject* above = rig.spawn("vehicles/Vehicle1", {0, 1.6f, 0});
    rig.run(1.5);
    SCOPED_TRACE(ghosts ? "ghosts" : "solid");
    // One comparison covers both runs: with solid layers the upper car must stay at 0.5 or higher,
    // with ghosts it must end up below that.
    EXPECT_EQ(above->transform().position().y < 0.5f, ghosts);
  }
}

// A start at full throttle from anywhere a level may put the car: dropped a little, turned any
// way, anywhere on the deck. No spring kick: the speed climbs steadily and stays in a sane band.
TEST(CarStartTest, FullThrottleFromManyStartPosesGivesNoKick) {
  VehicleRig rig;
  rig.deck(600.0f, 400.0f, -300.0f);
  rig.hold("accelerate", true);
  int checked = 0;
  for (float drop : {0.0f, 0.05f, 0.2f, 0.5f}) {
    for (float yaw : {0.0f, 45.0f, 135.0f, 250.0f}) {
      for (float x : {-120.0f, 37.5f, 140.0f}) {
        // The counter cycles through Vehicle0 to Vehicle10, so the 48 starts use each template at
        // least four times, in varying poses.
        GameObject* o = rig.spawn("vehicles/Vehicle" + std::to_string(checked % 11), {x, drop, 0.0f}, yaw);
        CarController& car = VehicleRig::car(o);
        float worst = 0.0f, atOne = 0.0f, lastVertical = 0.0f;
        rig.each(1.0, [&](double t) {
          const float horizontal = glm::length(glm::vec2(car.velocity().x, car.velocity().z)) * 3.6f;
          // The allowance grows by 40 km/h each second. At 0.5 s a speed of 22 is 2 over and
          // passes the limit of 4 below, while 25 is 5 over and fails.
          worst = std::max(worst, horizontal - float(t) * 40.0f);  // above ~11 m/s² is a kick
          // Vertical speed counts only after the first half second, because the highest drop, 0.5
          // m, takes about 0.32 s to fall and its landing is no fault.
          if (t > 0.5) lastVertical = std::max(lastVertical, std::abs(car.velocity().y));
          atOne = horizontal;
        });
        SCOPED_TRACE("drop " + std::to_string(drop) + " yaw " + std::to_string(yaw) + " x " + std::to_string(x));
        EXPECT_LT(worst, 4.0f);
        EXPECT_GT(atOne, 12.0f);
        EXPECT_LT(atOne, 42.0f);
        EXPECT_LT(lastVertical, 0.8f);
        EXPECT_GT(o->transform().up().y, 0.98f);
        rig.world.destroy(o);
        rig.run(0.05);
        ++checked;
      }
    }
  }
  // 4 drops, 4 headings and 3 positions make 48, so a loop that silently ran short would show
  // here.
  EXPECT_EQ(checked, 48);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(CarTest, ShiftsUpThroughTheGearsToTopSpeedAndDownAgainWhenBraking) {
  GameObject* o = spawn();
  CarController& car = VehicleRig::car(o);
  EXPECT_EQ(car.gearBox().gear(), 0) << "standing in neutral";
  rig.hold("accelerate", true);
  std::vector<int> gears;
  int upshiftsWithARevDrop = 0;
  float lastRevs = car.gearBox().revs();
  rig.runUntil(
      [&] {
        const int g = car.gearBox().gear();
        if (gears.empty() || gears.back() != g) {
          // Neutral to first is left out, as g must be at least 2. That test also comes first so
          // that gears.back() is not reached on the opening call, when the list is empty and the
          // car is in neutral. A shift with revs going from 0.95 to 0.65 counts, one going to 0.85
          // does not.
          if (g >= 2 && g > gears.back() && car.gearBox().revs() < lastRevs - 0.2f) ++upshiftsWithARevDrop;
          gears.push_back(g);
        }
        EXPECT_GE(car.gearBox().revs(), 0.0f);
        EXPECT_LE(car.gearBox().revs(), 1.0f);
        // Updated only after the comparison above, which needs the revs from the previous call.
        lastRevs = car.gearBox().revs();
        return car.GetSpeed() >= 0.98f * car.GetTopSpeed();
      },
      40.0);
  // Changes are recorded in order, so hunting such as 3, 2, 3 would add entries and fail the
  // match.
  EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "one gear after the other, none skipped or hunted";
  EXPECT_EQ(upshiftsWithARevDrop, 4);
  EXPECT_GT(car.gearBox().revs(), 0.9f) << "near the top of the last gear at top speed";

  rig.release();
  rig.hold("brake", true);
  ASSERT_GT(rig.runUntil([&] { return car.gearBox().gear() <= 1; }, 10.0), 0.0);
  // The brake is released as soon as the car has all but stopped, since holding it longer would
  // engage reverse and the box would not return to neutral.
  rig.runUntil([&] { return car.forwardSpeed() < 0.1f; }, 10.0);
  rig.release();
  rig.run(0.5);
  EXPECT_EQ(car.gearBox().gear(), 0);
}

}  // namespace
}  // namespace engine::testing

// Solid contacts: relative speed at impact, contact points, enter / stay / exit and who is told.
#include <glm/gtc/epsilon.hpp>

#include "PhysicsFixture.h"

namespace physics_test {

class CollisionTest : public PhysicsTest {};

struct Ram {
  float speed;
  bool targetIsBody;  // another car, or a static wall
};

// Each Ram value runs as a test of its own with a fresh world, so one speed cannot disturb the
// next.
class RamSpeedTest : public CollisionTest, public ::testing::WithParamInterface<Ram> {};

TEST_P(RamSpeedTest, RelativeSpeedIsTheClosingSpeedAtImpact) {
  // Derby damage hangs on "above 6": a 6.5 and a 7 m/s ram must read as such, after the
  // solver has already stopped the bodies.
  const Ram ram = GetParam();
  RigidBody& rammer = bodyBox("Player", {0, 0, 0});
  rammer.useGravity = false;
  Recorder& log = rammer.gameObject().addComponent<Recorder>();
  Recorder* targetLog = nullptr;
  if (ram.targetIsBody) {
    RigidBody& target = bodyBox("opponent Car1", {0, 0, 6});
    target.useGravity = false;
    // Adding a recorder to the target as well lets the test compare what both sides of the same
    // impact are told.
    targetLog = &target.gameObject().addComponent<Recorder>();
  } else {
    targetLog = &staticBox("Wall", {0, 0, 6}, {10, 10, 4}).addComponent<Recorder>();
  }
  rammer.setVelocity({0, 0, ram.speed});
  // The time shrinks as the speed grows, so slow and fast rams both get there: at 2 m/s it is 1.7
  // s or 3.4 units of travel, at 40 m/s 0.275 s or 11 units.
  stepSeconds(3.0 / ram.speed + 0.2);
  ASSERT_EQ(log.count("enter"), 1);
  EXPECT_NEAR(log.first("enter")->relativeSpeed, ram.speed, 0.05f);
  ASSERT_EQ(targetLog->count("enter"), 1);
  EXPECT_NEAR(targetLog->first("enter")->relativeSpeed, ram.speed, 0.05f);
  EXPECT_EQ(targetLog->first("enter")->otherBodyName, "Player");
}

INSTANTIATE_TEST_SUITE_P(Speeds, RamSpeedTest,
                         ::testing::Values(Ram{2.0f, true}, Ram{6.0f, true}, Ram{6.5f, true}, Ram{7.0f, true},
                                           Ram{7.0f, false}, Ram{40.0f, false}));

TEST_F(CollisionTest, ContactPointsLieOnTheTouchingFacesWithNormalsTowardTheReceiver) {
  RigidBody& car = bodyBox("Car", {0, 0, 0}, {2, 1, 4}, 1000.0f);
  car.useGravity = false;
  Recorder& carLog = car.gameObject().addComponent<Recorder>();
  Recorder& wallLog = staticBox("Wall", {0, 0, 10.25f}, {20, 20, 0.5f}).addComponent<Recorder>();  // face at z = 10
  car.setVelocity({0, 0, 8});
  // The car's front starts at z = 2 and has 8 units to go, so it hits after about 1 s.
  stepSeconds(1.5);
  const Recorder::Entry* hit = carLog.first("enter");
  ASSERT_NE(hit, nullptr);
  ASSERT_FALSE(hit->contacts.empty());
  for (const ContactPoint& cp : hit->contacts) {
    EXPECT_NEAR(cp.point.z, 10.0f, 8.0f * 0.02f);  // at most one step's travel deep
    EXPECT_LE(std::abs(cp.point.x), 1.06f);  // within the car's front face
    EXPECT_LE(std::abs(cp.point.y), 0.56f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(cp.normal, glm::vec3(0, 0, -1), 0.01f)));
  }
  const Recorder::Entry* seenByWall = wallLog.first("enter");
  ASSERT_NE(seenByWall, nullptr);
  ASSERT_FALSE(seenByWall->contacts.empty());
  // The same contact is reported to each side with its own sign: the car gets a normal along −z
  // and the wall one along +z, each pointing back at whoever receives it.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(seenByWall->contacts[0].normal, glm::vec3(0, 0, 1), 0.01f)));
}

TEST_F(CollisionTest, RestingGivesStayEveryStepAndLiftingOffGivesOneExit) {
  ground();
  // Half the crate's height is 0.5, so it starts out touching the ground and contact begins at
  // once, without a fall or a bounce.
  RigidBody& box = bodyBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10.0f);
  Recorder& log = box.gameObject().addComponent<Recorder>();
  step(20);
  EXPECT_EQ(log.count("enter"), 1);
  // One enter leaves at most 19 stays in 20 steps; the bound of 18 allows for contact that begins
  // a step late.
  EXPECT_GE(log.count("stay"), 18);
  EXPECT_EQ(log.count("exit"), 0);
  // The crate is moved clear in one jump, and the exit is reported by the step that follows, when
  // the contact is found to be gone.
  box.teleport({0, 10, 0}, glm::quat(1, 0, 0, 0));
  step();
  EXPECT_EQ(log.count("exit"), 1);
  EXPECT_EQ(log.first("exit")->otherName, "Ground");
}

// One contact is told to two objects: the one that owns the collider and the one that owns the
// body. Each has its own recorder and must hear of the landing exactly once, although the car has
// no collider of its own.
TEST_F(CollisionTest, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
  ground();
  GameObject& car = world_.createObject("Car");
  car.transform().setPosition({0, 2, 0});
  car.addComponent<RigidBody>().mass = 800.0f;
  Recorder& carLog = car.addComponent<Recorder>();
  GameObject& bumper = world_.createObject("PlayerBumper");
  bumper.setParent(&car);
  // The bumper's centre is 0.5 below the car's and its lower half is another 0.5, so the car comes
  // to rest with its own centre at y = 1.
  bumper.transform().setLocalPosition({0, -0.5f, 0});
  bumper.addComponent<BoxCollider>().size = {2, 1, 4};
  Recorder& bumperLog = bumper.addComponent<Recorder>();
  step(60);
  EXPECT_EQ(bumperLog.count("enter"), 1);
  EXPECT_EQ(carLog.count("enter"), 1);
  // The bumper's bottom rests on the ground: the child offset is part of the body.
  EXPECT_NEAR(car.transform().position().y, 1.0f, 0.05f);
}

TEST_F(CollisionTest, KinematicBodiesPushingStaticsReportNothing) {
  GameObject& wall = staticBox("Wall", {0, 0, 2}, {4, 4, 1});
  Recorder& wallLog = wall.addComponent<Recorder>();
  RigidBody& gate = bodyBox("Gate", {0, 0, 0}, {1, 1, 1});
  gate.isKinematic = true;
  for (int i = 0; i < 20; ++i) {
    // The gate advances 0.2 per step and ends at 19 × 0.2 = 3.8. The wall spans z = 1.5 to 2.5, so
    // the gate goes right through it, and still no contact may be reported.
    gate.movePosition({0, 0, 0.2f * float(i)});
    step();
  }
  EXPECT_TRUE(wallLog.log.empty());
  EXPECT_NEAR(gate.position().z, 3.8f, 1e-4f) << "kinematic bodies go where they are moved";
}

}  // namespace physics_test

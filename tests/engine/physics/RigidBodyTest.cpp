// Rigid bodies: force modes, relative and explosion forces, constraints, kinematic switch, drag, pose sync.
#include <glm/gtc/epsilon.hpp>

#include "PhysicsFixture.h"

namespace physics_test {

class RigidBodyTest : public PhysicsTest {
 protected:
  // Without gravity and angular drag, changes in velocity and spin come from the forces the test
  // applies.
  RigidBody& floatingBox(const glm::vec3& pos = {0, 0, 0}, float mass = 2.0f) {
    RigidBody& rb = bodyBox("Box", pos, {1, 1, 1}, mass);
    rb.useGravity = false;
    rb.angularDrag = 0.0f;
    return rb;
  }
};

// One row of the force table. The same push is used for each row, so only the mode and the frame
// of reference change the result.
struct ForceCase {
  const char* name;
  ForceMode mode;
  bool relative;
  glm::vec3 expectedVelocity;  // after one 0.02 s step, for (0, 0, 10) on a 2 kg body turned 90° about y
};

class ForceModeTest : public RigidBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityAsDocumented) {
  const ForceCase fc = GetParam();
  RigidBody& rb = floatingBox();
  // Turned before the first step, so the body already has this pose when the push is applied.
  rb.transform().setEulerAngles({0, 90, 0});  // the body's forward (+z) is world +x
  step();
  const glm::vec3 push{0, 0, 10};
  fc.relative ? rb.addRelativeForce(push, fc.mode) : rb.addForce(push, fc.mode);
  step();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(rb.velocity(), fc.expectedVelocity, 1e-3f)))
      << rb.velocity().x << " " << rb.velocity().y << " " << rb.velocity().z;
  // No new push is given before this step. The speed must hold, which fails if a force stays
  // queued or an impulse is applied twice.
  step();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(rb.velocity(), fc.expectedVelocity, 1e-3f)))
      << "a force lasts one step only";
}

// For a push of 10 on 2 kg over 0.02 s: Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 =
// 0.2, Impulse 10 / 2 = 5 and VelocityChange 10. The relative rows give the same sizes along x,
// because the body is turned.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, false, {0, 0, 0.1f}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, false, {0, 0, 0.2f}},
                      ForceCase{"Impulse", ForceMode::Impulse, false, {0, 0, 5}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, false, {0, 0, 10}},
                      ForceCase{"RelativeAcceleration", ForceMode::Acceleration, true, {0.2f, 0, 0}},
                      ForceCase{"RelativeVelocityChange", ForceMode::VelocityChange, true, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ImmediateModesShowInTheVelocityAtOnce) {
  RigidBody& rb = floatingBox();
  step();
  rb.addForce({0, 4, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().y, 4.0f, 1e-5f);
  // Applied at once, this would add 4 / 2 * 0.02 = 0.04, far more than the tolerance.
  rb.addForce({0, 4, 0}, ForceMode::Force);
  EXPECT_NEAR(rb.velocity().y, 4.0f, 1e-5f) << "a plain force waits for the step";
}

TEST_F(RigidBodyTest, TorqueModesSpinTheBody) {
  for (ForceMode mode : {ForceMode::Acceleration, ForceMode::VelocityChange}) {
    RigidBody& rb = floatingBox();
    step();
    rb.addRelativeTorque({0, 1, 0}, mode);
    step();
    // Both modes ignore the body's inertia: a velocity change of 1 acts in full, an acceleration
    // of 1 acts for one 0.02 s step.
    const float expected = mode == ForceMode::VelocityChange ? 1.0f : 0.02f;
    EXPECT_NEAR(rb.angularVelocity().y, expected, 1e-4f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-6f);
    // The next round builds its box at the same place, so this one has to be gone first or the two
    // would overlap.
    world_.destroy(&rb.gameObject());
    step();
  }
}

TEST_F(RigidBodyTest, AForceOffTheCentreOfMassAlsoTurns) {
  RigidBody& rb = floatingBox();
  step();
  // The turning direction follows from the cross product of arm and push: (1, 0, 0) x (0, 0, 1) =
  // (0, -1, 0), hence a negative spin about y.
  rb.addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::VelocityChange);  // at the right-hand side
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-5f);
  EXPECT_LT(rb.angularVelocity().y, -0.1f);
}

TEST_F(RigidBodyTest, ExplosionsPushAwayWithinTheirRadiusOnly) {
  RigidBody& near = floatingBox({10, 1, 0});
  RigidBody& far = floatingBox({60, 1, 0});
  RigidBody& beyond = floatingBox({150, 1, 0});
  step();
  // The bodies are 10, 60 and 150 from the centre with a radius of 100, so the last is out of
  // reach. They share the centre's height and the upwards modifier is 0, so the push has no
  // vertical part.
  for (RigidBody* rb : {&near, &far, &beyond}) rb->addExplosionForce(100.0f, {0, 1, 0}, 100.0f, 0.0f, ForceMode::Impulse);
  EXPECT_GT(near.velocity().x, 0.0f);
  EXPECT_GT(near.velocity().x, far.velocity().x) << "weaker farther out";
  EXPECT_GT(far.velocity().x, 0.0f);
  EXPECT_NEAR(near.velocity().y, 0.0f, 1e-4f);
  EXPECT_EQ(beyond.velocity(), glm::vec3(0.0f));
  // Clears the first blast's speed, so the lift measured below comes from the second blast alone.
  near.setVelocity({0, 0, 0});
  near.addExplosionForce(100.0f, {0, 1, 0}, 100.0f, 3.0f, ForceMode::Impulse);
  EXPECT_GT(near.velocity().y, 0.5f) << "the upwards modifier lifts";
}

TEST_F(RigidBodyTest, FrozenAxesStayPut) {
  ground();
  RigidBody& rb = bodyBox("Box", {0, 3, 0}, {1, 1, 1}, 5.0f);
  // The flags are in x, y, z order. Here they are set as plain fields before the first step;
  // later, setConstraints changes them on a body already being simulated.
  rb.constraints.freezePosition = {false, true, false};
  rb.constraints.freezeRotation = {true, true, true};
  step();
  rb.addForce({2, 0, 0}, ForceMode::VelocityChange);
  rb.addTorque({5, 5, 5}, ForceMode::VelocityChange);
  // 30 frames are 0.6 s, so the push of 2 along the free x axis carries the box about 1.2.
  step(30);
  EXPECT_NEAR(rb.position().y, 3.0f, 1e-4f) << "gravity cannot move a frozen y";
  EXPECT_GT(rb.position().x, 1.0f);
  EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-5f);
  rb.setConstraints(BodyConstraints::none());
  // The box needs about 0.7 s to fall the 2.5 to the ground, and 60 frames give it 1.2 s. It then
  // rests at 0.5.
  step(60);
  EXPECT_LT(rb.position().y, 1.0f) << "released, it falls";
}

TEST_F(RigidBodyTest, AKinematicBodyStaysWhereItIsAndFallsAgainWhenReleased) {
  RigidBody& rb = bodyBox("Car", {0, 50, 0});
  // Lets the body pick up falling speed first, so the switch to kinematic has a motion to stop.
  step(10);
  const float heightWhenFrozen = rb.position().y;
  rb.setKinematic(true);
  step(30);
  EXPECT_FLOAT_EQ(rb.position().y, heightWhenFrozen);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  rb.addForce({0, 100, 0}, ForceMode::VelocityChange);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f)) << "forces do not move a kinematic body";
  // The push of 100 must be dropped, not saved for later. If it came back on release, the body
  // would shoot up instead of falling.
  rb.setKinematic(false);
  // From rest, 0.2 s of falling gives a speed of nearly 2 and a drop of about 0.2, enough for both
  // checks.
  step(10);
  EXPECT_LT(rb.position().y, heightWhenFrozen - 0.1f);
  EXPECT_LT(rb.velocity().y, -1.0f);
}

TEST_F(RigidBodyTest, DragSlowsByDragTimesSpeedPerSecond) {
  RigidBody& rb = floatingBox();
  rb.drag = 1.0f;
  step();
  rb.setVelocity({10, 0, 0});
  stepSeconds(1.0);
  // Each step divides the speed by 1 + drag * 0.02 = 1.02. Fifty steps leave about 3.72 of the 10.
  EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.05f);
}

TEST_F(RigidBodyTest, MovingTheTransformTeleportsTheBody) {
  ground();
  RigidBody& rb = bodyBox("Car", {0, 10, 0});
  step(20);
  ASSERT_LT(rb.velocity().y, -1.0f);
  // Written after the simulation has moved the body, so the next step must take this pose over and
  // not overwrite it with its own.
  rb.transform().setPosition({30, 5, 30});
  rb.transform().setEulerAngles({0, 90, 0});
  rb.setVelocity({0, 0, 0});  // a respawn also stops the car
  step();
  EXPECT_NEAR(rb.position().x, 30.0f, 1e-3f);
  EXPECT_NEAR(rb.position().z, 30.0f, 1e-3f);
  // Gravity already acts in this step and lowers the body by about 0.004, well within the
  // tolerance.
  EXPECT_NEAR(rb.position().y, 5.0f, 0.05f);
  EXPECT_NEAR(rb.transform().eulerAngles().y, 90.0f, 0.1f);
  EXPECT_GT(physics_->stats().teleports, 0u);
}

TEST_F(RigidBodyTest, ABodyOnAChildObjectSyncsThroughItsParent) {
  GameObject& holder = world_.createObject("Holder");
  holder.transform().setPosition({100, 0, 0});
  holder.transform().setEulerAngles({0, 45, 0});
  RigidBody& rb = floatingBox();
  rb.gameObject().setParent(&holder, false);
  rb.transform().setLocalPosition({0, 0, 0});
  step();
  // The velocity is in world space: the body must move along world z although its parent is turned
  // by 45°.
  rb.setVelocity({0, 0, 5});
  step(50);
  // An unchanged x shows that the world pose is converted through the parent. Written straight
  // into the local position, it would be offset and turned.
  EXPECT_NEAR(rb.position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(rb.position().z, 5.0f, 1e-2f);
  rb.transform().setLocalPosition({0, 0, 0});  // a script puts it back under its parent
  step();
  // Moving the transform keeps the velocity, so one step at speed 5 already adds 5 * 0.02 = 0.1.
  EXPECT_NEAR(rb.position().z, 0.1f, 1e-2f);
}

// The sphere starts tipped by 80° with its centre of mass 0.35 below its middle, so gravity turns
// it upright. The angular drag damps the rocking within the 6 s, and up.y above 0.95 means a tilt
// of less than about 18°.
TEST_F(RigidBodyTest, ALowCentreOfMassRightsTheBody) {
  ground();
  GameObject& o = world_.createObject("Weeble");
  o.transform().setPosition({0, 0.5f, 0});
  o.transform().setEulerAngles({0, 0, 80});
  o.addComponent<SphereCollider>().radius = 0.5f;
  auto& rb = o.addComponent<RigidBody>();
  rb.centerOfMass = {0, -0.35f, 0};
  rb.angularDrag = 3.0f;
  stepSeconds(6.0);
  EXPECT_GT(o.transform().up().y, 0.95f);
}

TEST_F(RigidBodyTest, RestingBodiesSleepAndForcesWakeThem) {
  ground();
  // Placed exactly at its resting height, so it can settle without a fall or bounce.
  RigidBody& rb = bodyBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10.0f);
  stepSeconds(4.0);
  EXPECT_TRUE(rb.isSleeping());
  rb.addForce({0, 5, 0}, ForceMode::VelocityChange);
  // Checked before any step: the push itself must wake the body, or the step could pass over it.
  EXPECT_FALSE(rb.isSleeping());
  step(5);
  EXPECT_GT(rb.position().y, 0.6f);
  // The crate is in the air here, so this sleep comes from the call and not from lying still.
  rb.sleep();
  EXPECT_TRUE(rb.isSleeping());
  rb.wakeUp();
  EXPECT_FALSE(rb.isSleeping());
}

}  // namespace physics_test

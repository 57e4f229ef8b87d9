// The showroom spin: a torque each physics step, about the body's own axes.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/presentation/ScriptForRotatingCar_Axis.h"

using namespace engine;

namespace {

class SpinTest : public ::testing::Test {
 protected:
  SpinTest() {
    registerEngineTypes(world.registry());
    PhysicsWorld::install(world).setGravity({0, 0, 0});
  }
  GameObject& car(const glm::vec3& euler) {
    GameObject& o = world.createObject("ShowroomCar");
    o.transform().setEulerAngles(euler);
    o.addComponent<SphereCollider>();
    body = &o.addComponent<RigidBody>();
    body->angularDrag = 0.0f;
    spin = &o.addComponent<game::ScriptForRotatingCar_Axis>();
    return o;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02);
  }
  World world{WorldConfig{"", 1}};
  RigidBody* body = nullptr;
  game::ScriptForRotatingCar_Axis* spin = nullptr;
};

TEST_F(SpinTest, AnUprightCarTurnsAboutTheVertical) {
  car({0, 0, 0});
  steps(10);
  EXPECT_EQ(spin->rb.get(), body);
  const glm::vec3 w = body->angularVelocity();
  EXPECT_GT(w.y, 0.1f);
  EXPECT_NEAR(w.x, 0.0f, 1e-3f);
  EXPECT_NEAR(w.z, 0.0f, 1e-3f);
}

TEST_F(SpinTest, ATiltedCarGetsItsUpTurnedOnceMoreByTheBodyFrame) {
  // Rolled 90° about z: up points along world −x; read in the body's frame that axis is
  // turned again, to world −y.
  car({0, 0, 90});
  steps(2);  // the first frame starts it, the second pushes; before the spin tilts it further
  const glm::vec3 w = body->angularVelocity();
  EXPECT_LT(w.y, -0.1f);
  EXPECT_NEAR(w.x, 0.0f, 0.05f * std::abs(w.y));
}

TEST_F(SpinTest, WithoutABodyItDoesNothing) {
  GameObject& o = world.createObject("Prop");
  auto& s = o.addComponent<game::ScriptForRotatingCar_Axis>();
  steps(3);
  EXPECT_FALSE(s.rb);
}

}  // namespace

// Ray casts and overlap queries: what they report and what they skip.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {

class QueryTest : public PhysicsTest {
 protected:
  // Keeps the order of the query's result and does not sort, so comparing the lists also checks
  // the order.
  static std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  }
};

// The extents passed to overlapBox are half sizes: {2, 2, 4} reaches from -4 to 4 along z, so the
// far wall at 30 is out.
TEST_F(QueryTest, OverlapBoxFindsEveryTouchedColliderOnceInCreationOrder) {
  // The box push around a car: loose pieces, a drum, a trigger, and something out of reach.
  RigidBody& car = bodyBox("Car", {0, 0, 0});
  // Gravity is off for the car and the pieces so that the step below leaves them where they were
  // put.
  car.useGravity = false;
  // Piece2 is made before Piece1, so a result sorted by name would fail the order check.
  bodyBox("Piece2", {1.5f, 0, 2}, {0.5f, 0.5f, 0.5f}, 1.0f).useGravity = false;
  bodyBox("Piece1", {-1.5f, 0, 2}, {0.5f, 0.5f, 0.5f}, 1.0f).useGravity = false;
  staticBox("FuelZone", {0, 0, 3}, {1, 1, 1}, true);
  staticBox("FarWall", {0, 0, 30}, {1, 1, 1});
  GameObject& drum = staticBox("Drum", {0, 1.5f, -2}, {1, 1, 1});
  drum.setLayer(4);
  step();
  const auto all = names(physics_->overlapBox({0, 0, 0}, {2, 2, 4}));
  EXPECT_EQ(all, (std::vector<std::string>{"Car", "Piece2", "Piece1", "FuelZone", "Drum"}));
  // The mask clears bit 4 and so drops the drum on layer 4. The final false drops the trigger
  // FuelZone.
  EXPECT_EQ(names(physics_->overlapBox({0, 0, 0}, {2, 2, 4}, glm::quat(1, 0, 0, 0), ~(1u << 4), false)),
            (std::vector<std::string>{"Car", "Piece2", "Piece1"}));
  // The car ends at z = 2 and the zone begins at 2.5, so this small sphere touches the zone alone.
  // Triggers are included by default.
  EXPECT_EQ(names(physics_->overlapSphere({0, 0, 3}, 0.2f)), (std::vector<std::string>{"FuelZone"}));
  EXPECT_TRUE(physics_->overlapBox({0, 50, 0}, {1, 1, 1}).empty());
}

TEST_F(QueryTest, OverlapBoxHonoursItsRotation) {
  staticBox("Post", {2.5f, 0, 0}, {0.2f, 4, 0.2f});
  // Unrotated, the box reaches only x = 0.5, while the post starts at 2.4. Turned 90° about y, its
  // half length of 3 lies along x and covers the post.
  EXPECT_TRUE(physics_->overlapBox({0, 0, 0}, {0.5f, 0.5f, 3}).empty());
  EXPECT_EQ(
      physics_->overlapBox({0, 0, 0}, {0.5f, 0.5f, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))).size(),
      1u);
}

TEST_F(QueryTest, RaysReportTheClosestHitAndCanSkipABody) {
  RigidBody& car = bodyBox("Car", {0, 1, 0});
  car.useGravity = false;
  ground();
  step();
  // The direction is deliberately not of unit length.
  auto hit = physics_->raycast({0, 1, 0}, {0, -3, 0}, 10.0f);  // from inside the car
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Ground") << "a ray starting inside a shape does not hit it";
  auto fromAbove = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(fromAbove);
  EXPECT_EQ(fromAbove->body, &car);
  // The car's top is at 1 + 0.5 = 1.5, so a ray from y = 10 travels 8.5.
  EXPECT_NEAR(fromAbove->distance, 8.5f, 1e-3f);
  EXPECT_NEAR(fromAbove->point.y, 1.5f, 1e-3f);
  EXPECT_NEAR(fromAbove->normal.y, 1.0f, 1e-4f);
  auto skipping = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20.0f, PhysicsWorld::kAllLayers, false, &car);
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->gameObject->name(), "Ground");
  // The ground has a collider but no RigidBody, so a hit can carry an object and a null body.
  EXPECT_EQ(skipping->body, nullptr);
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 5.0f)) << "nothing within reach";
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, 0, 0}, 5.0f)) << "no direction, no hit";
}

// No step runs in this test, so the queries themselves must pick up the new object and its later
// move.
TEST_F(QueryTest, QueriesSeeObjectsCreatedAndMovedThisFrame) {
  GameObject& post = staticBox("Post", {0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20.0f));
  post.transform().setPosition({5, 0, 0});
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20.0f));
  EXPECT_TRUE(physics_->raycast({5, 10, 0}, {0, -1, 0}, 20.0f));
}

// A vehicle controller's shape of work: an action that casts a ray from inside the step.
class ProbeAction : public btActionInterface {
 public:
  // Keeps references only, so the physics world and the car must outlive the action.
  ProbeAction(PhysicsWorld& physics, RigidBody& car) : physics_(physics), car_(car) {}
  void updateAction(btCollisionWorld*, btScalar dt) override {
    steps.push_back(float(dt));
    auto hit = physics_.raycast(car_.worldCenterOfMass(), {0, -1, 0}, 5.0f, PhysicsWorld::kAllLayers, false, &car_);
    // A miss clears the name, so lastGround describes the latest substep and not an earlier hit.
    lastGround = hit ? hit->gameObject->name() : "";
  }
  // Pure virtual in Bullet's interface, so it has to be defined even though nothing is drawn.
  void debugDraw(btIDebugDraw*) override {}
  std::vector<float> steps;
  std::string lastGround;

 private:
  PhysicsWorld& physics_;
  RigidBody& car_;
};

TEST_F(QueryTest, ActionsRunInEverySubstepAndMayCastRays) {
  ground();
  RigidBody& car = bodyBox("Car", {0, 1, 0});
  ProbeAction action(*physics_, car);
  physics_->addAction(&action);
  physics_->setSubsteps(2);
  step(3);
  // Three frames of two substeps make six calls, each with 0.02 / 2 = 0.01 s.
  EXPECT_EQ(action.steps, std::vector<float>(6, 0.01f));
  EXPECT_EQ(action.lastGround, "Ground") << "the car's own body is skipped";
  // The action is a local that is destroyed before the fixture's world, so it must be unregistered
  // before the test ends.
  physics_->removeAction(&action);
  step();
  EXPECT_EQ(action.steps.size(), 6u);
}

}  // namespace physics_test

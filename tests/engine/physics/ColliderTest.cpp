// Colliders: shapes, scale and child offsets, static colliders that move, leaving and rejoining.
#include <functional>
#include <glm/gtc/epsilon.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

namespace physics_test {

// Both helpers look straight down from y = 50 for 100 units, so they see the topmost surface
// between y = 50 and y = −50. Shapes under test have to stay in that range and must not be stacked
// unless the upper one is meant.
class ColliderTest : public PhysicsTest {
 protected:
  // Height of the first surface under (x, z), or NaN.
  float heightAt(float x, float z) {
    auto hit = physics_->raycast({x, 50, z}, {0, -1, 0}, 100.0f);
    // NaN is not near any number, so a ray that misses fails a height check instead of passing for
    // a surface at 0.
    return hit ? hit->point.y : std::nanf("");
  }
  std::string nameAt(float x, float z) {
    auto hit = physics_->raycast({x, 50, z}, {0, -1, 0}, 100.0f);
    return hit ? hit->gameObject->name() : "";
  }
};

TEST_F(ColliderTest, ShapesTakeTheirSizeCentreAndObjectScale) {
  GameObject& box = world_.createObject("Box");
  box.transform().setPosition({0, 0, 0});
  box.transform().setLocalScale({2, 3, 2});
  auto& b = box.addComponent<BoxCollider>();
  // Height 2 times scale 3 is 6 and the centre sits at 1 × 3 = 3, so the box spans y = 0 to 6. Its
  // half width is 1 × 2 / 2 = 1, which is why x = 0.95 hits and 1.05 misses.
  b.size = {1, 2, 1};
  b.center = {0, 1, 0};  // scaled with the object: 3 up
  GameObject& ball = world_.createObject("Ball");
  ball.transform().setPosition({20, 0, 0});
  ball.transform().setLocalScale({1, 1, 4});
  ball.addComponent<SphereCollider>().radius = 0.5f;  // the largest axis sizes a sphere
  GameObject& pill = world_.createObject("Pill");
  pill.transform().setPosition({40, 0, 0});
  auto& c = pill.addComponent<CapsuleCollider>();
  c.direction = CapsuleCollider::X;
  c.radius = 0.5f;
  // The height includes both caps: the straight part is 4 − 2 × 0.5 = 3 long and ends at x = 41.5.
  // At 41.9 the ray is 0.4 into the cap, where the surface is √(0.5² − 0.4²) = 0.3 high.
  c.height = 4.0f;
  EXPECT_NEAR(heightAt(0, 0), 6.0f, 1e-3f);
  EXPECT_NEAR(heightAt(0.95f, 0), 6.0f, 1e-3f);
  EXPECT_TRUE(std::isnan(heightAt(1.05f, 0)));
  EXPECT_NEAR(heightAt(20, 0), 2.0f, 1e-3f);
  // Bullet casts rays at round shapes iteratively: a few millimetres off.
  EXPECT_NEAR(heightAt(41.4f, 0), 0.5f, 1e-2f) << "a capsule lying along x";
  EXPECT_NEAR(heightAt(41.9f, 0), 0.3f, 1e-2f) << "its round cap";
  EXPECT_TRUE(std::isnan(heightAt(40, 0.6f)));
}

TEST_F(ColliderTest, CollidersBelowABodyMoveWithItAtTheirOffsets) {
  GameObject& car = world_.createObject("Car");
  car.transform().setEulerAngles({0, 90, 0});  // local +z is world +x
  auto& rb = car.addComponent<RigidBody>();
  rb.useGravity = false;
  GameObject& wing = world_.createObject("Wing");
  wing.setParent(&car, false);
  // With the car turned by 90 degrees, this local offset along z puts the wing at world x = 3.
  wing.transform().setLocalPosition({0, 0, 3});
  wing.addComponent<BoxCollider>();
  step();
  auto hit = physics_->raycast({3, 50, 0}, {0, -1, 0}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &wing);
  EXPECT_EQ(hit->body, &rb);
  EXPECT_EQ(hit->collider->attachedBody(), &rb);
  rb.setVelocity({0, 0, 10});
  // 50 steps of 0.02 s at 10 units per second carry the car 10 units along z, and the wing goes
  // from (3, 0) to (3, 10).
  step(50);
  EXPECT_NEAR(heightAt(3, 10), 0.5f, 1e-2f) << "the wing went along with the car";
  EXPECT_EQ(nameAt(3, 0), "");
}

// No step is run between a change and its check: switching a collider or its object off or on
// shows in the very next raycast.
TEST_F(ColliderTest, DisabledCollidersAndInactiveObjectsLeaveAndComeBack) {
  GameObject& gate = staticBox("Gate", {0, 0, 0}, {2, 2, 2});
  ASSERT_EQ(nameAt(0, 0), "Gate");
  gate.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(nameAt(0, 0), "");
  gate.getComponent<BoxCollider>()->setEnabled(true);
  EXPECT_EQ(nameAt(0, 0), "Gate");
  gate.setActive(false);
  EXPECT_EQ(nameAt(0, 0), "");
  gate.setActive(true);
  EXPECT_EQ(nameAt(0, 0), "Gate");
}

TEST_F(ColliderTest, MovingAStaticCollidersObjectMovesTheCollider) {
  GameObject& platform = staticBox("Platform", {0, 0, 0}, {4, 1, 4});
  // The platform's top is at 0.5 and half the crate is 0.5, so the crate starts in its resting
  // place at y = 1.
  RigidBody& crate = bodyBox("Crate", {0, 1.0f, 0}, {1, 1, 1}, 5.0f);
  stepSeconds(3.0);  // long enough for the crate to fall asleep on it
  ASSERT_NEAR(crate.position().y, 1.0f, 0.05f);
  platform.transform().setPosition({0, 0, 20});
  step();
  EXPECT_NEAR(heightAt(0, 20), 0.5f, 1e-3f);
  EXPECT_EQ(nameAt(0, 0), "Crate");
  // A sleeping body is not simulated, so it would hang in the air if moving the platform did not
  // wake it. In 0.6 s it falls about 1.8 units, well below 0.
  step(30);
  EXPECT_LT(crate.position().y, 0.0f) << "the crate it carried wakes up and falls";
}

// A static collider is looked at only when something in its chain was written to; each way of
// moving it, after steps in which nothing moved, must still reach Bullet.
TEST_F(ColliderTest, AStaticColliderFollowsEveryChangeOfItsChainAfterQuietSteps) {
  struct Case {
    const char* name;
    std::function<void(GameObject& top, GameObject& mid, GameObject& post, GameObject& other)> change;
    glm::vec2 at;  // where the post's top (2 high) is found afterwards
    float height;
  };
  const Case cases[] = {
      {"own position",
       [](auto&, auto&, auto& p, auto&) {
         p.transform().setLocalPosition({5, 1, 0});
       },
       {35, 0},
       2},
      {"parent position",
       [](auto&, auto& m, auto&, auto&) {
         m.transform().setLocalPosition({0, 0, 6});
       },
       {30, 6},
       2},
      {"grandparent turned",
       [](auto& t, auto&, auto&, auto&) {
         t.transform().setLocalEulerAngles({0, 90, 0});
       },
       {30, 0},
       2},  // the post sits on the turning axis
      {"grandparent scaled",
       [](auto& t, auto&, auto&, auto&) {
         t.transform().setLocalScale({1, 2, 1});
       },
       {30, 0},
       4},
      {"reparented in place", [](auto&, auto&, auto& p, auto& o) { p.setParent(&o, false); }, {60, 0}, 2},
      {"reparented keeping its pose", [](auto&, auto&, auto& p, auto& o) { p.setParent(&o, true); }, {30, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& top = world_.createObject(std::string("Top ") + c.name);
    top.transform().setPosition({30, 0, 0});
    GameObject& mid = world_.createObject("Mid");
    mid.setParent(&top, false);
    GameObject& post = staticBox("Post", {30, 1, 0}, {1, 2, 1});
    post.setParent(&mid, true);
    GameObject& other = world_.createObject("Other");
    other.transform().setPosition({60, 0, 0});
    step(3);
    ASSERT_NEAR(heightAt(30, 0), 2.0f, 0.02f);  // Bullet's ray meets a thin box a hair above it
    c.change(top, mid, post, other);
    step();
    EXPECT_NEAR(heightAt(c.at.x, c.at.y), c.height, 0.02f);
    world_.destroy(&top);
    world_.destroy(&other);
    step();
    EXPECT_TRUE(std::isnan(heightAt(c.at.x, c.at.y)));
  }
}

TEST_F(ColliderTest, AStaticColliderOutlivesTheParentItLeft) {
  GameObject& shelf = world_.createObject("Shelf");
  GameObject& post = staticBox("Post", {0, 1, 0}, {1, 2, 1});
  post.setParent(&shelf, true);
  step(2);
  post.setParent(nullptr, true);
  world_.destroy(&shelf);  // its transform goes while the post's watch may still name it
  step();
  post.transform().setPosition({8, 1, 0});
  step();
  EXPECT_NEAR(heightAt(8, 0), 2.0f, 0.02f);
  EXPECT_TRUE(std::isnan(heightAt(0, 0)));
}

// A large batch of static colliders gets the broadphase's tree of fixed objects rebuilt; bodies
// and queries must find every one of them afterwards, also ones added later.
TEST_F(ColliderTest, ABigFieldOfStaticCollidersIsFoundByBodiesAndRaysAfterItSettles) {
  for (int i = 0; i < 900; ++i) staticBox("Post", {float(i % 30) * 4.0f, 1.0f, float(i / 30) * 4.0f}, {1, 2, 1});
  step(5);  // the field settles into the fixed tree and is rebuilt
  RigidBody& crate = bodyBox("Crate", {60, 4, 60}, {0.6f, 0.6f, 0.6f}, 5.0f);
  staticBox("Late", {200, 0, 0}, {4, 1, 4});
  RigidBody& ball = bodyBox("Ball", {200, 3, 0}, {0.6f, 0.6f, 0.6f}, 5.0f);
  stepSeconds(2.0);
  EXPECT_NEAR(crate.position().y, 2.3f, 0.05f) << "rests on the post at (60, 60)";
  EXPECT_NEAR(ball.position().y, 0.8f, 0.05f) << "rests on the box added after the rebuild";
  for (const glm::vec2 at : {glm::vec2(0, 0), glm::vec2(116, 0), glm::vec2(0, 116), glm::vec2(116, 116)})
    EXPECT_EQ(nameAt(at.x, at.y), "Post") << at.x << ", " << at.y;
  EXPECT_EQ(nameAt(200, 1), "Late");
  EXPECT_EQ(nameAt(2, 2), "");
}

TEST_F(ColliderTest, MeshCollidersBuildFromPrimitivesAndTriangles) {
  GameObject& ramp = world_.createObject("Ramp");
  ramp.transform().setLocalScale({4, 2, 8});
  ramp.addComponent<MeshRenderer>().shape = MeshShape::Wedge;
  // No vertices are given, so the collider takes its shape from the renderer's wedge. The deck
  // below has no renderer and brings its own triangle.
  ramp.addComponent<MeshCollider>();
  GameObject& deck = world_.createObject("Deck");
  deck.transform().setPosition({20, 0, 0});
  auto& mc = deck.addComponent<MeshCollider>();
  mc.vertices = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}};
  // The wedge rises from its front edge (z = −4) to its back (z = +4), 2 high.
  EXPECT_NEAR(heightAt(0, -2), -0.5f, 1e-3f);
  // The slope climbs from −1 to 1 over 8 units: a quarter of the way, at z = −2, it is at −0.5,
  // and at z = 2 it is at 0.5.
  EXPECT_NEAR(heightAt(0, 2), 0.5f, 1e-3f);
  auto hit = physics_->raycast({0, 50, 0}, {0, -1, 0}, 100.0f);
  ASSERT_TRUE(hit);
  // A rise of 2 over 8 is 1 in 4, so the normal leans 1 toward the front for every 4 up.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(hit->normal, glm::normalize(glm::vec3(0, 4, -1)), 1e-3f)));
  EXPECT_NEAR(heightAt(19, 1), 0.0f, 1e-3f);
  EXPECT_TRUE(std::isnan(heightAt(21, -1))) << "only the one triangle";
}

TEST_F(ColliderTest, AMeshOnAMovingBodyIsItsConvexHull) {
  ground();
  GameObject& rock = world_.createObject("Rock");
  rock.transform().setPosition({0, 3, 0});
  rock.addComponent<MeshRenderer>().shape = MeshShape::Box;
  rock.addComponent<MeshCollider>();
  rock.addComponent<RigidBody>();
  // The fall of 2.5 units takes about 0.7 s, and the rest of the time lets the rock settle with
  // its centre half a unit above the ground.
  stepSeconds(2.0);
  EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.06f);
}

TEST_F(ColliderTest, AddingAndRemovingABodyTurnsCollidersDynamicAndStaticAgain) {
  for (bool mesh : {false, true}) {
    SCOPED_TRACE(mesh ? "mesh" : "box");
    ground();
    GameObject& wheel = mesh ? world_.createObject("Wheel") : staticBox("Wheel", {0, 3, 0}, {1, 1, 1});
    if (mesh) {
      // A mesh turns from a triangle mesh into a hull and back.
      wheel.transform().setPosition({0, 3, 0});
      wheel.addComponent<MeshRenderer>().shape = MeshShape::Box;
      wheel.addComponent<MeshCollider>();
    }
    step(10);
    EXPECT_NEAR(wheel.transform().position().y, 3.0f, 1e-6f);
    auto& rb = wheel.addComponent<RigidBody>();  // a wreck's wheel falls off
    stepSeconds(1.5);
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f);
    world_.destroy(&rb);
    step();
    wheel.transform().setPosition({0, 3, 0});
    step(20);
    EXPECT_NEAR(wheel.transform().position().y, 3.0f, 1e-6f);
    EXPECT_EQ(nameAt(0, 0), "Wheel") << "a static collider again, where its object is";
    EXPECT_NEAR(heightAt(0, 0), 3.5f, 1e-3f);
    world_.destroy(&wheel);
    world_.destroy(world_.find("Ground"));
    step();
  }
}

TEST_F(ColliderTest, ChangingATriggerOrASizeAtRunTimeTakesEffect) {
  GameObject& gate = staticBox("Gate", {0, 0, 0}, {2, 2, 2});
  auto* box = gate.getComponent<BoxCollider>();
  box->size = {6, 2, 6};
  // size is a plain field, so refresh() is what brings the new value to the shape already in the
  // world. x = 2.5 is outside the old half width of 1 and inside the new one of 3.
  box->refresh();
  EXPECT_NEAR(heightAt(2.5f, 0), 1.0f, 1e-3f);
  box->setTrigger(true);
  EXPECT_EQ(nameAt(0, 0), "") << "rays skip triggers unless asked";
  // The last argument asks for triggers too, which shows that the gate is still in the world and
  // was only skipped before.
  auto hit = physics_->raycast({0, 50, 0}, {0, -1, 0}, 100.0f, PhysicsWorld::kAllLayers, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &gate);
}

}  // namespace physics_test

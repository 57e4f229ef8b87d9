// Continuous collision: bodies at the cars' top speed do not pass through thin walls or decks.
#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/render/MeshRenderer.h"

namespace physics_test {

// 3050 on the km/h scale of the cars' top speed.
constexpr float kTopSpeed = 3050.0f / 3.6f;

enum class Obstacle { Wall, BoxDeck, MeshDeck };

struct Shot {
  const char* name;
  Obstacle obstacle;
  float speed;
  bool continuous;
  bool stopped;  // the body ends on the near side
};

class TunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<Shot> {
 protected:
  // Every obstacle sits across the path at distance 30 from the start, facing the body.
  void buildObstacle(Obstacle o) {
    switch (o) {
      case Obstacle::Wall:
        staticBox("Wall", {0, 0, 30.25f}, {20, 20, 0.5f});  // 0.5 thick, near face at z = 30
        break;
      case Obstacle::BoxDeck:
        staticBox("Deck", {0, -30.05f, 0}, {40, 0.1f, 40});  // 0.1 thick, top at y = −30
        break;
      case Obstacle::MeshDeck: {
        // A flat track piece as the builder makes them: triangles only, no thickness at all.
        GameObject& deck = world_.createObject("Deck");
        deck.transform().setPosition({0, -30, 0});
        auto& mesh = deck.addComponent<MeshRenderer>();
        mesh.shape = MeshShape::Custom;
        mesh.vertices = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {-20, 0, -20}, {20, 0, 20}, {20, 0, -20}};
        deck.addComponent<MeshCollider>();
        break;
      }
    }
  }
};

TEST_P(TunnellingTest, FastBodiesStopAtThinObstacles) {
  const Shot shot = GetParam();
  buildObstacle(shot.obstacle);
  RigidBody& car = bodyBox("Car", {0, 0, 0});
  car.useGravity = false;
  car.continuous = shot.continuous;
  const bool down = shot.obstacle != Obstacle::Wall;
  car.setVelocity(down ? glm::vec3(0, -shot.speed, 0) : glm::vec3(0, 0, shot.speed));
  step(static_cast<int>(30.0f / shot.speed / 0.02f) + 10);
  const float along = down ? -car.position().y : car.position().z;
  EXPECT_EQ(along < 30.0f, shot.stopped) << "ended at " << along;
  if (shot.stopped) {
    EXPECT_GT(along, 27.0f) << "it reached the obstacle";
    EXPECT_LT(glm::length(car.velocity()), 2.0f) << "and the obstacle took its speed";
  }
}

INSTANTIATE_TEST_SUITE_P(Shots, TunnellingTest,
                         ::testing::Values(Shot{"WallAtTopSpeed", Obstacle::Wall, kTopSpeed, true, true},
                                           Shot{"BoxDeckAtTopSpeed", Obstacle::BoxDeck, kTopSpeed, true, true},
                                           Shot{"MeshDeckAtTopSpeed", Obstacle::MeshDeck, kTopSpeed, true, true},
                                           Shot{"MeshDeckAtRaceSpeed", Obstacle::MeshDeck, 60.0f, true, true},
                                           // Without the swept test the same shots go straight through, which is
                                           // what makes the cases above meaningful.
                                           Shot{"WallWithoutContinuous", Obstacle::Wall, kTopSpeed, false, false},
                                           Shot{"MeshDeckWithoutContinuous", Obstacle::MeshDeck, kTopSpeed, false,
                                                false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TunnellingTest, DrivingAlongADeckAtTopSpeedNeitherSinksNorSnags) {
  staticBox("Deck", {0, -0.5f, 0}, {40, 1, 8000});
  RigidBody& car = bodyBox("Car", {0, 0.5f, -3900});
  step(10);
  car.setVelocity({0, 0, kTopSpeed});
  step(20);
  EXPECT_NEAR(car.position().y, 0.5f, 0.1f);
  EXPECT_GT(car.velocity().z, 0.95f * kTopSpeed) << "the deck it rides on is no obstacle";
  EXPECT_GT(car.position().z, -3900.0f + 0.95f * kTopSpeed * 0.4f);
}

TEST_F(TunnellingTest, AFastBodyHittingAWallReportsTheImpactSpeed) {
  GameObject& wall = staticBox("Wall", {0, 0, 30.25f}, {20, 20, 0.5f});
  Recorder& wallLog = wall.addComponent<Recorder>();
  RigidBody& car = bodyBox("Car", {0, 0, 0});
  car.useGravity = false;
  car.setVelocity({0, 0, kTopSpeed});
  step(5);
  ASSERT_EQ(wallLog.count("enter"), 1);
  EXPECT_NEAR(wallLog.first("enter")->relativeSpeed, kTopSpeed, 1.0f);
}

}  // namespace physics_test

namespace physics_test {

class HeadOnTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeadOnTest, TwoFastBodiesMeetInsteadOfPassingThrough) {
  // 10 apart, and each moves 17 in the first step: each ends behind where the other started,
  // so neither one's sweep finds the other; only their motion together tells that they met.
  // Also without the sweep against the world, as the cars have it.
  RigidBody& a = bodyBox("A", {0, 0, 0});
  RigidBody& b = bodyBox("B", {0, 0, 10});
  Recorder& aLog = a.gameObject().addComponent<Recorder>();
  for (RigidBody* r : {&a, &b}) {
    r->useGravity = false;
    r->continuous = GetParam();
  }
  a.setVelocity({0, 0, kTopSpeed});
  b.setVelocity({0, 0, -kTopSpeed});
  step(10);
  EXPECT_LT(a.position().z, b.position().z) << "they passed through each other";
  ASSERT_EQ(aLog.count("enter"), 1);
  EXPECT_EQ(aLog.first("enter")->otherName, "B");
  EXPECT_NEAR(aLog.first("enter")->relativeSpeed, 2.0f * kTopSpeed, 5.0f);
  // Met nose to nose: the crash takes the speed along the line they came, and throws neither
  // up, down or sideways.
  for (RigidBody* r : {&a, &b}) {
    EXPECT_LT(std::abs(r->velocity().z), 0.5f * kTopSpeed) << r->gameObject().name();
    EXPECT_LT(glm::length(glm::vec2(r->velocity().x, r->velocity().y)), 5.0f) << r->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, HeadOnTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Continuous" : "OwnSweepOff"; });

}  // namespace physics_test

// Cars at nitro top speed (3050 km/h, 847 m/s): no tunnelling through walls or decks, no flips on bumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

constexpr float kTop = 3050.0f;

// Keeps a car at a speed however the drag pulls (the nitro keeps pushing in a real run).
void holdSpeed(CarController& car, float kmh) {
  RigidBody& body = *car.rigidBody();
  glm::vec3 v = body.velocity();
  const float want = kmh / 3.6f;
  const float speed = glm::length(glm::vec2(v.x, v.z));
  if (speed < 1.0f || speed >= want) return;
  const float k = want / speed;
  body.setVelocity({v.x * k, v.y, v.z * k});
}

GameObject* launch(VehicleRig& rig, const std::string& templ, float kmh, float yaw = 0.0f) {
  GameObject* o = rig.spawn(templ, {0, 0, 0}, yaw);
  rig.run(0.3);
  CarController& car = VehicleRig::car(o);
  car.SetTopSpeed(kTop);
  o->getComponent<RigidBody>()->setVelocity(o->transform().forward() * (kmh / 3.6f));
  rig.hold("accelerate", true);
  rig.hold("nitro", true);
  return o;
}

struct WallCase {
  const char* car;
  float thickness;
  float yaw;  // the car's heading; the wall stands across +z
};

void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.car << ", wall " << c.thickness << " m, heading " << c.yaw;
}

class WallTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallTest, ACarAtTopSpeedDoesNotPassThroughAThinWall) {
  const WallCase c = GetParam();
  VehicleRig rig;
  // Wide enough that a car glancing off the wall slides along it and stays on the deck.
  rig.deck(3000.0f, 2000.0f, -1000.0f);
  const float wallZ = 300.0f;
  rig.box("Wall", {0.0f, 2.0f, wallZ}, {2000.0f, 4.0f, c.thickness});
  GameObject* o = launch(rig, c.car, kTop, c.yaw);
  // No speed holding here: the wall is meant to stop it. 300 m at 847 m/s is a third of a second.
  float furthest = -1e9f;
  rig.each(1.5, [&](double) { furthest = std::max(furthest, o->transform().position().z); });
  EXPECT_LT(furthest, wallZ) << "the car's origin got past the wall";
  EXPECT_LT(o->transform().position().z, wallZ - 0.5f);
  EXPECT_GT(o->transform().position().y, -0.5f) << "fell through the deck";
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTest,
                         ::testing::Values(WallCase{"vehicles/Vehicle0", 0.5f, 0.0f},
                                           WallCase{"vehicles/Vehicle6", 0.5f, 0.0f},
                                           WallCase{"vehicles/Vehicle10", 0.5f, 0.0f},
                                           WallCase{"vehicles/Vehicle4", 0.5f, 35.0f},
                                           WallCase{"vehicles/Vehicle8", 0.25f, -20.0f}));

TEST(ThinDeckTest, ACarAtTopSpeedStaysOnAThinDeck) {
  VehicleRig rig;
  rig.deck(5000.0f, 30.0f, -50.0f, 0.1f);
  GameObject* o = launch(rig, "vehicles/Vehicle6", kTop);
  CarController& car = VehicleRig::car(o);
  float lowest = 1e9f, leastUp = 1.0f;
  rig.each(3.0, [&](double) {
    holdSpeed(car, kTop);
    lowest = std::min(lowest, o->transform().position().y);
    leastUp = std::min(leastUp, o->transform().up().y);
  });
  EXPECT_GT(lowest, -0.1f);
  EXPECT_GT(leastUp, 0.98f);
  EXPECT_GT(o->transform().position().z, 2000.0f);
  EXPECT_GE(car.groundedWheels(), 3);
}

TEST(ThinDeckTest, ALandingAtTopSpeedDoesNotFallThroughAThinDeck) {
  VehicleRig rig;
  rig.deck(5000.0f, 30.0f, -50.0f, 0.1f);
  GameObject* o = rig.spawn("vehicles/Vehicle4", {0, 25, 0});
  rig.run(0.05);
  CarController& car = VehicleRig::car(o);
  car.SetTopSpeed(kTop);
  o->getComponent<RigidBody>()->setVelocity({0.0f, -40.0f, 840.0f});
  float lowest = 1e9f;
  rig.each(2.0, [&](double) { lowest = std::min(lowest, o->transform().position().y); });
  EXPECT_GT(lowest, -0.5f);
  EXPECT_GT(o->transform().position().y, -0.2f);
  EXPECT_GT(o->transform().up().y, 0.9f);
}

class BumpTest : public ::testing::TestWithParam<float> {};

TEST_P(BumpTest, OnABumpyDeckItNeitherFlipsNorSinks) {
  const float kmh = GetParam();
  VehicleRig rig;
  rig.deck(6000.0f, 40.0f, -50.0f, 0.3f);
  // Bumps across the road: 15 cm high, every 3 m, some of them skewed.
  for (int i = 0; i < 1500; ++i)
    rig.box("Bump", {0.0f, 0.0f, 20.0f + 3.0f * float(i)}, {40.0f, 0.3f, 0.6f},
            {0.0f, float((i % 5) - 2) * 4.0f, 0.0f});
  GameObject* o = launch(rig, "vehicles/Vehicle9", kmh);
  CarController& car = VehicleRig::car(o);
  car.SetTopSpeed(kmh);
  float lowest = 1e9f, leastUp = 1.0f;
  rig.each(1.5, [&](double) {
    holdSpeed(car, kmh);
    lowest = std::min(lowest, o->transform().position().y);
    leastUp = std::min(leastUp, o->transform().up().y);
  });
  EXPECT_GT(leastUp, 0.9f) << "the car rolled or pitched over";
  EXPECT_GT(lowest, -0.2f) << "the car sank into the deck";
  EXPECT_LT(std::abs(o->transform().position().x), 15.0f) << "the bumps threw it off the road";
}

INSTANTIATE_TEST_SUITE_P(Speeds, BumpTest, ::testing::Values(250.0f, 1000.0f, 3050.0f));

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(HeadOnTest, TwoCarsAtTopSpeedCrashInsteadOfDrivingThroughEachOther) {
  VehicleRig rig;
  rig.deck(3000.0f, 2000.0f, -1000.0f);
  GameObject* a = rig.spawn("vehicles/Vehicle0", {0, 0, 0});
  GameObject* b = rig.spawn("vehicles/Vehicle4", {0, 0, 20}, 180.0f);
  rig.run(0.3);
  for (GameObject* o : {a, b}) {
    VehicleRig::car(o).SetTopSpeed(kTop);
    o->getComponent<RigidBody>()->setVelocity(o->transform().forward() * (kTop / 3.6f));
  }
  // 20 m apart and closing at 1,700 m/s: they meet inside the very first step.
  rig.each(0.5, [&](double) {
    EXPECT_LT(a->transform().position().z, b->transform().position().z) << "they passed through each other";
  });
  EXPECT_LT(glm::length(a->getComponent<RigidBody>()->velocity()), 0.5f * kTop / 3.6f) << "the crash took its speed";
}

}  // namespace
}  // namespace engine::testing

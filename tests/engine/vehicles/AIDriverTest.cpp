// The AI driver: laps of a waypoint loop, chasing, its own top speed, the stuck rule and the booster.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/StuckRule.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

// A route container with its waypoints as children.
GameObject& route(VehicleRig& rig, const std::vector<glm::vec3>& points) {
  GameObject& root = rig.world.createObject("Route");
  for (size_t i = 0; i < points.size(); ++i) {
    GameObject& wp = rig.world.createObject("Waypoint" + std::to_string(i));
    wp.setParent(&root);
    wp.transform().setPosition(points[i]);
  }
  return root;
}

// A rounded rectangle 160 m by 90 m, run anticlockwise seen from above.
std::vector<glm::vec3> loop() {
  std::vector<glm::vec3> pts;
  const float hx = 45.0f, hz = 80.0f, r = 25.0f;
  const glm::vec2 centres[4] = {{hx - r, hz - r}, {-(hx - r), hz - r}, {-(hx - r), -(hz - r)}, {hx - r, -(hz - r)}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= 3; ++k) {
      const float a = glm::radians(90.0f * float(c) + 30.0f * float(k));
      pts.push_back({centres[c].x + r * std::cos(a), 0.5f, centres[c].y + r * std::sin(a)});
    }
  return pts;
}

struct Opponent {
  GameObject* object;
  CarController* car;
  AIDriver* ai;
};

Opponent opponent(VehicleRig& rig, const glm::vec3& at, float yaw, int index = 0) {
  GameObject* o = rig.spawn("opponents/Opponent" + std::to_string(index), at, yaw);
  return {o, o->getComponent<CarController>(), o->getComponent<AIDriver>()};
}

TEST(AIDriverTest, LapsALoopPassingEveryWaypointWithinItsRadius) {
  VehicleRig rig;
  rig.deck(400.0f, 300.0f, -200.0f);
  GameObject& r = route(rig, loop());
  const size_t n = r.children().size();
  Opponent op = opponent(rig, {45.0f, 0.0f, -20.0f}, 0.0f);
  op.ai->SetAIRoute(&r);
  ASSERT_EQ(op.ai->waypoints().size(), n);

  std::vector<float> closest(n, 1e9f);
  std::vector<int> passes(n, 0);
  int lastIndex = op.ai->currentWaypointIndex();
  float lastClosest = 1e9f;
  rig.each(120.0, [&](double) {
    const int i = op.ai->currentWaypointIndex();
    if (i != lastIndex) {
      closest[size_t(lastIndex)] = std::min(closest[size_t(lastIndex)], lastClosest);
      ++passes[size_t(lastIndex)];
      lastIndex = i;
      lastClosest = 1e9f;
    }
    lastClosest = std::min(lastClosest, glm::distance(op.object->transform().position(),
                                                      op.ai->currentWaypoint()->transform().position()));
  });
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("waypoint " + std::to_string(i));
    EXPECT_GE(passes[i], 3) << "fewer than three laps in two minutes";
    EXPECT_LE(closest[i], op.ai->waypointPassRadius + 0.5f);
  }
  EXPECT_GE(op.ai->waypointsPassed(), int(3 * n));
  EXPECT_LT(std::abs(op.object->transform().position().x), 140.0f) << "left the deck";
  EXPECT_GT(op.object->transform().up().y, 0.9f);
}

TEST(AIDriverTest, KeepsToItsOwnTopSpeed) {
  VehicleRig rig;
  rig.deck(3000.0f);
  GameObject& r = route(rig, {{0, 0.5f, 2500}, {0, 0.5f, 2600}});
  Opponent op = opponent(rig, {0, 0, 0}, 0.0f, 3);
  op.ai->SetAIRoute(&r);
  op.ai->SetAITopSpeed(60.0f);
  float highest = 0.0f;
  rig.each(20.0, [&](double t) {
    if (t > 5.0) highest = std::max(highest, op.car->GetSpeed());
  });
  EXPECT_GT(highest, 50.0f);
  EXPECT_LT(highest, 65.0f);
}

// A long straight into a right-hander of radius 50: the car has to be slowed from its top speed in
// time, or it runs wide of its line (and into the rail of a real track).
TEST(AIDriverTest, BrakesInTimeForACornerAtTheEndOfALongStraight) {
  VehicleRig rig;
  rig.deck(900.0f, 900.0f, -450.0f);
  const float r = 50.0f;
  const glm::vec2 centre(r, 400.0f);
  std::vector<glm::vec3> pts;
  for (float z = 0.0f; z < 400.0f; z += 50.0f) pts.push_back({0, 0.5f, z});
  for (int k = 0; k <= 6; ++k) {
    const float a = glm::radians(15.0f * float(k));
    pts.push_back({centre.x - r * std::cos(a), 0.5f, centre.y + r * std::sin(a)});
  }
  for (float x = centre.x + 50.0f; x <= centre.x + 300.0f; x += 50.0f) pts.push_back({x, 0.5f, centre.y + r});
  GameObject& way = route(rig, pts);
  Opponent op = opponent(rig, {0, 0, -20.0f}, 0.0f, 1);
  op.ai->SetAIRoute(&way);
  float widest = 0.0f, entry = 0.0f;
  rig.each(30.0, [&](double) {
    const glm::vec3 p = op.object->transform().position();
    if (p.z < centre.y || p.x > centre.x) return;  // only the quarter circle of the corner
    if (entry == 0.0f) entry = op.car->GetSpeed();
    widest = std::max(widest, glm::distance(glm::vec2(p.x, p.z), centre) - r);
  });
  EXPECT_GT(entry, 60.0f) << "never reached the corner";
  EXPECT_LT(entry, 105.0f) << "came into the corner too fast";
  EXPECT_LT(widest, 3.0f) << "ran wide of its line";
  EXPECT_GT(op.object->transform().position().x, centre.x + 150.0f) << "did not drive on out of the corner";
}

TEST(AIDriverTest, ChasesItsTargetAndFallsBackToTheRouteWhenTheTargetIsGone) {
  VehicleRig rig;
  rig.deck(600.0f, 600.0f, -300.0f);
  GameObject& r = route(rig, {{-100, 0.5f, 100}, {-100, 0.5f, 200}});
  Opponent op = opponent(rig, {0, 0, 0}, 0.0f, 1);
  op.ai->SetAIRoute(&r);
  GameObject& prey = rig.world.createObject("Player");
  prey.transform().setPosition({120.0f, 0.5f, 60.0f});
  op.ai->SetChaseTarget(&prey);
  op.ai->SetAIMode(AIMode::ChaseTarget);
  const double caught = rig.runUntil(
      [&] { return glm::distance(op.object->transform().position(), prey.transform().position()) < 6.0f; }, 20.0);
  EXPECT_GT(caught, 0.0) << "never reached the chase target";
  EXPECT_EQ(op.ai->getAIMode(), AIMode::ChaseTarget);
  rig.world.destroy(&prey);
  rig.run(0.2);
  EXPECT_EQ(op.ai->getAIMode(), AIMode::FollowWaypoints);
  rig.run(10.0);
  EXPECT_LT(glm::distance(op.object->transform().position(), glm::vec3(-100, 0, 100)), 60.0f)
      << "not heading back to its route";
}

// The rule alone, step by step, as a blocked car feeds it.
struct StuckCase {
  bool derby;
  float reverseAt, forwardAt, recoverSpeed;
};

class StuckRuleTest : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckRuleTest, ReversesThenDrivesOnAtTheGivenTimesAndSpeed) {
  const StuckCase c = GetParam();
  const float dt = 0.02f;
  StuckRule rule;
  rule.setDerby(c.derby);
  double t = 0.0, reversedAt = -1.0, forwardAt = -1.0;
  while (t < 30.0 && forwardAt < 0.0) {
    const bool reversing = rule.update(dt, 0.0f, 0.0f, true);  // pinned: no speed at all
    t += dt;
    if (reversing && reversedAt < 0.0) reversedAt = t;
    if (!reversing && reversedAt >= 0.0) forwardAt = t;
  }
  EXPECT_NEAR(reversedAt, c.reverseAt, 0.021);
  EXPECT_NEAR(forwardAt, c.forwardAt, 0.021);
  EXPECT_FLOAT_EQ(rule.stuckTime(), 0.0f);

  // Reversing and free: the speed reaching the recover speed ends it at once.
  rule.reset();
  while (!rule.update(dt, 0.0f, 0.0f, true)) {
  }
  EXPECT_TRUE(rule.update(dt, c.recoverSpeed - 0.1f, -5.0f, true));
  EXPECT_FALSE(rule.update(dt, c.recoverSpeed, -5.0f, true));
  EXPECT_FLOAT_EQ(rule.stuckTime(), 0.0f);

  // Slow but moving forward does not count; driving off does not count either.
  rule.reset();
  for (int i = 0; i < 2000; ++i) rule.update(dt, 4.0f, 1.1f, true);
  for (int i = 0; i < 2000; ++i) rule.update(dt, 0.0f, 0.0f, false);
  EXPECT_FLOAT_EQ(rule.stuckTime(), 0.0f);
  EXPECT_FALSE(rule.reversing());
  // A speed just over 5 holds the time where it was (it neither grows nor resets).
  rule.update(dt, 0.0f, 0.0f, true);
  rule.update(dt, 6.0f, -2.0f, true);
  EXPECT_NEAR(rule.stuckTime(), dt, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Modes, StuckRuleTest,
                         ::testing::Values(StuckCase{false, 15.0f, 18.0f, 25.0f}, StuckCase{true, 1.0f, 7.0f, 15.0f}));

// A real car nosed into a wall with another right behind it: it cannot go either way, so the
// driver's reverse and forward phases come at the rule's times.
class BlockedCarTest : public ::testing::TestWithParam<StuckCase> {};

TEST_P(BlockedCarTest, ABlockedCarReversesAndDrivesOnAtTheRuleTimes) {
  const StuckCase c = GetParam();
  VehicleRig rig;
  rig.deck(200.0f);
  // The opponent's body runs from z = -1.05 to 3.05: 5 cm of room each way, too little to
  // get above walking pace, so the stuck time runs from the start.
  rig.box("FrontWall", {0, 1.5f, 3.6f}, {10, 3, 1});
  rig.box("BackWall", {0, 1.5f, -1.6f}, {10, 3, 1});
  GameObject& r = route(rig, {{0, 0.5f, 50}, {0, 0.5f, 80}});
  Opponent op = opponent(rig, {0, 0, 1.0f}, 0.0f, 4);
  op.ai->SetAIRoute(&r);
  op.ai->SetDerbyMode(c.derby);
  double reversedAt = -1.0, forwardAt = -1.0;
  for (double t = 0.0; t < c.forwardAt + 3.0; t += 0.02) {
    rig.world.frame(0.02);
    const bool reversing = op.ai->stuckRule().reversing();
    if (reversing && reversedAt < 0.0) reversedAt = t + 0.02;
    if (!reversing && reversedAt >= 0.0 && forwardAt < 0.0) forwardAt = t + 0.02;
    if (reversing) {
      EXPECT_EQ(op.car->currentInput().brake, 1.0f);
    }
  }
  EXPECT_NEAR(reversedAt, c.reverseAt, 0.05);
  EXPECT_NEAR(forwardAt, c.forwardAt, 0.05);
  EXPECT_LT(std::abs(op.object->transform().position().z - 1.0f), 1.0f);
}

TEST(BlockedCarTest, BackingOutFreelyDrivesOnOnceTheSpeedReachesTheDerbyFigure) {
  VehicleRig rig;
  rig.deck(200.0f);
  rig.box("FrontWall", {0, 1.5f, 3.85f}, {10, 3, 1});
  GameObject& r = route(rig, {{0, 0.5f, 50}, {0, 0.5f, 80}});
  Opponent op = opponent(rig, {0, 0, 1.0f}, 0.0f, 4);
  op.ai->SetAIRoute(&r);
  op.ai->SetDerbyMode(true);
  ASSERT_GT(rig.runUntil([&] { return op.ai->stuckRule().reversing(); }, 3.0), 0.0);
  float fastestBack = 0.0f;
  const double drivesOn = rig.runUntil(
      [&] {
        fastestBack = std::max(fastestBack, op.car->GetSpeed());
        return !op.ai->stuckRule().reversing();
      },
      7.0);
  ASSERT_GT(drivesOn, 0.0);
  EXPECT_LT(drivesOn, 5.0) << "it should not wait for the 7 s mark";
  EXPECT_GE(fastestBack, 15.0f);
  EXPECT_LT(op.car->forwardSpeed(), 0.0f);  // it was going backwards when it switched
}

INSTANTIATE_TEST_SUITE_P(Modes, BlockedCarTest,
                         ::testing::Values(StuckCase{false, 15.0f, 18.0f, 25.0f}, StuckCase{true, 1.0f, 7.0f, 15.0f}));

TEST(BoosterTest, ABoosterVolumeGivesExactlyFourSecondsOfBoost) {
  VehicleRig rig;
  rig.deck(3000.0f);
  GameObject& booster = rig.box("Booster", {0, 1, 60}, {12, 2, 4});
  booster.getComponent<BoxCollider>()->setTrigger(true);
  GameObject& r = route(rig, {{0, 0.5f, 2000}, {0, 0.5f, 2100}});
  Opponent op = opponent(rig, {0, 0, 0}, 0.0f, 2);
  op.ai->SetAIRoute(&r);
  GameObject* flame = op.ai->nitroFlame.get();
  ASSERT_NE(flame, nullptr);
  rig.world.frame(0.02);
  EXPECT_FALSE(flame->activeSelf());

  double on = -1.0, off = -1.0;
  for (double t = 0.0; t < 20.0 && off < 0.0; t += 0.02) {
    rig.world.frame(0.02);  // one physics step a frame: the times below are exact to the step
    if (op.ai->boosting() && on < 0.0) {
      on = t;
      EXPECT_TRUE(flame->activeSelf());
      EXPECT_FLOAT_EQ(op.car->getEngineTorque(), 7000.0f);
    }
    if (on >= 0.0 && !op.ai->boosting() && off < 0.0) off = t;
  }
  ASSERT_GE(on, 0.0) << "the car never reached the booster";
  ASSERT_GE(off, 0.0);
  EXPECT_NEAR(off - on, 4.0, 1e-6 + 0.0001);
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_FLOAT_EQ(op.car->GetTopSpeed(), 220.0f);
  EXPECT_FLOAT_EQ(op.car->getEngineTorque(), 6000.0f);
}

}  // namespace
}  // namespace engine::testing

// The driving bot: a test track with curves, a ramp and a gap, from start to finish on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/vehicles/BotPath.h"
#include "engine/vehicles/DrivingBot.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

// Start straight, a right-hand bend, a kicker over a 30 m gap onto a short lower deck that bends
// away (too slow falls short, too fast flies off its far end), an S of bends, a second ramp over
// a 14 m gap onto a higher deck, and the finish straight. 60 m above the ground: a car that
// leaves the road falls.
TestTrack stuntTrack(World& world) {
  TestTrack t(world, {0.0f, 60.0f, 0.0f});
  t.straight(120).turn(90, 60).straight(80).ramp(24, 12).gap(30, 4).straight(50);
  t.turn(-70, 45).turn(70, 45).straight(60).ramp(18, 15).gap(14, -1.5f).straight(90).turn(-45, 80).straight(60);
  // Run-off past the goal, as a level has beyond its finish volume; the path ends at the goal.
  const size_t goal = t.points.size();
  t.straight(40);
  t.points.resize(goal);
  return t;
}

class BotTrackTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BotTrackTest, DrivesTheTestTrackFromStartToFinishOnItsOwn) {
  VehicleRig rig;
  TestTrack track = stuntTrack(rig.world);
  GameObject* o = rig.spawn(GetParam(), {0.0f, 60.0f, 2.0f});
  auto& bot = o->addComponent<DrivingBot>();
  bot.setPath(track.points);
  CarController& car = VehicleRig::car(o);

  float lowest = 1e9f, leastUp = 1.0f;
  // Where the car first touches down past each gap, measured from the far edge.
  std::vector<float> touchdown(track.gaps.size(), -1.0f);
  std::vector<bool> airborne(track.gaps.size(), false);
  const double finished = rig.runUntil(
      [&] {
        const glm::vec3 p = o->transform().position();
        lowest = std::min(lowest, p.y);
        leastUp = std::min(leastUp, o->transform().up().y);
        for (size_t g = 0; g < track.gaps.size(); ++g) {
          const float toEdge = glm::distance(glm::vec2(p.x, p.z), glm::vec2(track.gaps[g].x, track.gaps[g].z));
          if (toEdge < 30.0f && car.groundedWheels() == 0) airborne[g] = true;
          if (airborne[g] && touchdown[g] < 0.0f && car.groundedWheels() > 0) {
            touchdown[g] = toEdge;
            EXPECT_NEAR(p.y, track.gaps[g].y, 0.6f) << "touched down off the landing deck after gap " << g;
          }
        }
        return bot.reachedGoal();
      },
      120.0);
  ASSERT_GT(finished, 0.0) << "stopped at " << bot.progress() << " of " << bot.path().length() << " m, at y "
                           << o->transform().position().y;
  EXPECT_EQ(bot.path().jumps().size(), 2u);
  for (size_t g = 0; g < touchdown.size(); ++g) {
    EXPECT_GT(touchdown[g], 0.0f) << "never flew gap " << g;
    EXPECT_LT(touchdown[g], 40.0f) << "overshot the landing after gap " << g;
  }
  EXPECT_GT(lowest, 50.0f) << "fell off the track";
  EXPECT_GT(leastUp, 0.5f) << "rolled over";
  EXPECT_LT(glm::distance(o->transform().position(), track.points.back()), bot.goalRadius + 1.0f);
  rig.run(4.0);
  EXPECT_LT(car.GetSpeed(), 1.0f) << "the bot stops at the goal";
}

INSTANTIATE_TEST_SUITE_P(Garage, BotTrackTest,
                         ::testing::Values("vehicles/Vehicle0", "vehicles/Vehicle4", "vehicles/Vehicle8",
                                           "vehicles/Vehicle10"));

TEST(BotPathTest, LaunchSpeedLandsTheBallisticFlightWhereAimed) {
  // Fly the answer back: with the speed found, the flight lands at the distance asked for.
  for (float angle : {0.0f, 0.1f, 0.25f}) {
    for (float rise : {-6.0f, 0.0f, 1.5f}) {
      const auto v = BotPath::launchSpeed(30.0f, rise, angle, 9.81f);
      if (!v) {
        EXPECT_GE(rise, 30.0f * std::tan(angle) * 0.98f) << "only an unreachable landing has no speed";
        continue;
      }
      const float vx = *v * std::cos(angle), vy = *v * std::sin(angle);
      const float t = 30.0f / vx;
      EXPECT_NEAR(vy * t - 0.5f * 9.81f * t * t, rise, 0.01f) << "angle " << angle << " rise " << rise;
    }
  }
}

TEST(BotPathTest, FindsGapsAndPlansSlowerForTighterCorners) {
  BotPath path;
  // Straight 100 m, then a right angle.
  path.setPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {20, 0, 100}, {60, 0, 100}});
  // The road is missing between z = 60 and z = 75.
  path.plan(
      [](const glm::vec3& top, float) -> std::optional<float> {
        if (top.x < 1.0f && top.z > 60.0f && top.z < 75.0f) return std::nullopt;
        return 0.0f;
      },
      10.0f, 60.0f);
  ASSERT_EQ(path.jumps().size(), 1u);
  EXPECT_NEAR(path.jumps()[0].lipAt, 60.0f, 1.01f);
  EXPECT_NEAR(path.jumps()[0].landAt, 76.0f, 1.01f);
  EXPECT_TRUE(path.overGap(68.0f));
  EXPECT_FLOAT_EQ(path.speedLimit(65.0f, 7.0f), path.jumps()[0].speed);
  // The corner at z = 100 allows less than the straight before it.
  EXPECT_LT(path.speedLimit(99.0f, 7.0f), path.speedLimit(10.0f, 7.0f));
  int seg = 0;
  EXPECT_NEAR(path.project({1.0f, 0.0f, 30.0f}, seg, true), 30.0f, 1e-3f);
  EXPECT_EQ(seg, 0);
}

// The speed allowed now is set by whichever corner ahead is hardest to slow for in time: a
// hairpin far ahead wins over a gentle bend close by until the car is past the bend's reach,
// and corners already passed count for nothing.
TEST(BotPathTest, TheCornerHardestToSlowForSetsTheSpeed) {
  BotPath path;
  // A gentle bend at z = 100, then a hairpin at z = 300, then a straight.
  path.setPoints({{0, 0, 0}, {0, 0, 100}, {3, 0, 200}, {6, 0, 300}, {26, 0, 300}, {26, 0, 100}, {26, 0, -400}});
  path.plan([](const glm::vec3&, float) -> std::optional<float> { return 0.0f; }, 10.0f, 80.0f);
  const float brake = 7.0f;
  const float atBend = path.speedLimit(100.0f, brake), atHairpin = path.speedLimit(300.1f, brake);
  ASSERT_LT(atHairpin, 20.0f);
  // From the start the hairpin 300 m on asks for less than the bend 100 m on.
  const float hairpinFrom0 = std::sqrt(atHairpin * atHairpin + 2.0f * brake * 300.0f);
  EXPECT_NEAR(path.speedLimit(0.0f, brake), std::min(hairpinFrom0, std::sqrt(atBend * atBend + 2.0f * brake * 100.0f)),
              0.05f);
  // Beyond the second hairpin corner only the end of the road is left to slow for.
  const float end = path.speedLimit(path.length() - 100.0f, brake);
  EXPECT_NEAR(end, std::sqrt(8.0f * 8.0f + 2.0f * brake * 100.0f), 0.05f);
  // Queries in any order, and at other brakings, agree with themselves.
  EXPECT_FLOAT_EQ(path.speedLimit(0.0f, 3.0f), path.speedLimit(0.0f, 3.0f));
  EXPECT_LT(path.speedLimit(0.0f, 3.0f), path.speedLimit(0.0f, brake));
  EXPECT_FLOAT_EQ(path.speedLimit(100.0f, brake), atBend);
}

}  // namespace
}  // namespace engine::testing

// Every stunt level: what it must contain, that the bot finishes it in time and fuel, and that a slow run does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/physics/Collider.h"
#include "engine/track/TrackBuilder.h"
#include "game/presentation/pathFollow.h"
#include "tests/game/stunt/StuntTestHost.h"
#include "tests/support/PathLevelChecks.h"

using stunt_test::StuntHost;

namespace {

// The stunt levels are numbered 1 to 10. This count sets the parameter range, the loop that
// gathers names and tags over the levels, and the last level's unlock check, so a new level needs
// it raised for the tests to reach it.
constexpr int kLevels = 10;

// Samples every segment at its start, middle and end and keeps the smallest height, so a dip
// between two samples goes unnoticed. The world must hold a TrackBuilder, as the result of the
// search is used unchecked.
float lowestDeck(engine::World& w) {
  auto* track = w.findObjectOfType<engine::TrackBuilder>();
  float lo = 1e9f;
  for (size_t s = 0; s < track->segments.size(); ++s)
    for (float a : {0.0f, 0.5f, 1.0f}) lo = std::min(lo, track->worldPosition(static_cast<int>(s), a).y);
  return lo;
}

}  // namespace

// The parameter is the level number, passed on to start().
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, HasItsTrackPathGatesVolumesIntroAndFinishPose) {
  StuntHost h;
  game::IngameManager& m = h.start(GetParam());
  game::LevelDataScript& level = *m.levelscript;
  EXPECT_EQ(level.gameObject().scene()->name(), "FirstModeLevel" + std::to_string(GetParam()));
  testing_support::expectPathLevelLayout(level, h.player().path.size(), 5, 3);
  EXPECT_GT(level.LevelTimer, 20.0f);
  EXPECT_GT(level.FuelTime, 0.0f);
  EXPECT_LT(level.FuelTime, 0.1f);
  const float deck = lowestDeck(h.world());
  EXPECT_GT(deck, 100.0f);  // high above the ground
  // Stops here when there is no zone, because the loop below would pass without checking anything.
  ASSERT_FALSE(h.world().findAllWithTag("collider").empty());
  // These zones lie more than 10 units under the lowest deck sample: with a deck at 120, a zone at
  // 111 fails and one at 109 passes.
  for (engine::GameObject* zone : h.world().findAllWithTag("collider"))
    EXPECT_LT(zone->transform().position().y, deck - 10.0f);
  EXPECT_EQ(h.world().findAllWithTag("finish").size(), 1u);
  EXPECT_GE(h.world().findAllWithTag("Fuel").size(), 2u);
}

TEST_P(EveryLevel, TheBotFinishesWithinTheTimerAndTheFuel) {
  StuntHost h;
  // A starting balance other than zero shows that the reward is added to the points and does not
  // replace them.
  h.settings().setInt("TotalPoints", 700);
  game::IngameManager& m = h.start(GetParam());
  m.SkipBtn();
  float lowestFuel = 1.0f;
  h.autopilot();
  h.advanceUntil(
      [&] {
        // The stop condition also records the gauge while it is polled. A reading at the finish
        // alone would miss an earlier low that was filled up again.
        lowestFuel = std::min(lowestFuel, h.gauge().fillAmount);
        return m.GameFinished || h.showing(m.timeFinishedPanel) || h.showing(m.FuelFinishedPanel);
      },
      200.0);
  // The wait also ends on either failure panel, so the finish has to be asserted before the reward
  // checks mean anything.
  ASSERT_TRUE(m.GameFinished) << "timer " << m.timer << ", fuel " << h.gauge().fillAmount;
  EXPECT_GT(m.timer, 0.0f);
  EXPECT_GT(lowestFuel, 0.01f);
  // A good run beats the clock with some room, but not a run at half the pace.
  EXPECT_LT(m.timer, m.levelscript->LevelTimer * 0.45f) << "the timer is too generous";
  h.advance(3.1);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  // Levels 1 to 3 pay 100 and later ones 600, so level 3 ends at 800 and level 4 at 1300.
  EXPECT_EQ(h.key("TotalPoints"), 700 + (GetParam() <= 3 ? 100 : 600));
  // Finishing level 4 stores 5. Level 10 has no successor, so the key still reads 0.
  EXPECT_EQ(h.key("UnlockedLevels"), GetParam() < kLevels ? GetParam() + 1 : 0);
}

TEST_P(EveryLevel, ASlowRunRunsOutOfTimeOrFuel) {
  StuntHost h;
  game::IngameManager& m = h.start(GetParam());
  m.SkipBtn();
  // Caps the bot's cruise speed at 45 km/h; the run above leaves it at the default of 0.
  h.autopilot(45.0f);
  h.advanceUntil([&] { return m.GameFinished || h.showing(m.timeFinishedPanel) || h.showing(m.FuelFinishedPanel); },
                 200.0);
  // Both checks are needed: a run that merely used up the 200 seconds would not be finished
  // either, but it would show no panel.
  EXPECT_FALSE(m.GameFinished);
  EXPECT_TRUE(h.showing(m.timeFinishedPanel) || h.showing(m.FuelFinishedPanel));
}

// Range leaves out its end, hence the + 1 to include level 10.
INSTANTIATE_TEST_SUITE_P(Stunt, EveryLevel, ::testing::Range(1, kLevels + 1));

// Level 4 is the first where the oldest car loses the launchers' lift: every car still makes it.
class EveryVehicle : public ::testing::TestWithParam<int> {};

TEST_P(EveryVehicle, FinishesTheFirstLauncherLevel) {
  StuntHost h;
  game::IngameManager& m = h.start(4, "Game", GetParam());
  m.SkipBtn();
  EXPECT_TRUE(h.driveToFinish()) << "timer " << m.timer << ", fuel " << h.gauge().fillAmount;
}

// The parameter is the vehicle index, 0 to 10.
INSTANTIATE_TEST_SUITE_P(Garage, EveryVehicle, ::testing::Range(0, 11));

TEST(StuntLevels, TheHurdleTracksCanBeDrivenThroughTheirHurdles) {
  StuntHost h;
  // Any scene other than "Game" makes start() store mode 1.
  game::IngameManager& m = h.start(2, "HurdelMode");
  m.SkipBtn();
  EXPECT_TRUE(h.driveToFinish());
}

TEST(StuntLevels, TogetherTheyUseEveryVolumeObstacleAndZone) {
  std::set<std::string> tags, names, types;
  bool respawnObjects = false;
  for (int n = 1; n <= kLevels; ++n) {
    // A fresh host for each level keeps one level's objects and settings out of the next, while
    // the sets outside the loop go on collecting.
    StuntHost h;
    h.start(n);
    h.world().forEachObject(
        [&](engine::GameObject& o) {
          // Counts only what belongs to the level's own scene, so an object of the surrounding
          // mode scene cannot stand in for one the levels lack.
          if (o.scene() != h.m().levelscript->gameObject().scene()) return;
          tags.insert(o.tag());
          names.insert(o.name());
          for (auto& c : o.components()) types.insert(c->typeName());
        },
        true);
    respawnObjects = respawnObjects || !h.m().levelscript->MOveUpwards.empty();
  }
  // A tag, name or type has to turn up in at least one of the ten levels, not in all of them.
  for (const char* tag : {"finish", "collider", "Fuel", "animate", "BoxExplode", "Drums", "Hurdel"})
    EXPECT_TRUE(tags.count(tag)) << "no volume or obstacle tagged " << tag;
  for (const char* name : {"CameraController", "CameraController2", "SecondCam", "ActionCamTrigger", "ActionCam",
                           "Window", "MoveCamUpward", "MoveCamDownward", "MoveCamDownForRocks", "MoveCamDownForRace"})
    EXPECT_TRUE(names.count(name)) << "no object named " << name;
  for (const char* type : {"StuntCameraController", "CameraAngleChange", "AIStuntControl", "ControllingAssets",
                           "ControllingCameraMovement", "FollowTarget", "animationHandler", "StuntAnimation",
                           "BreakableWindow", "MainCameraFollowController", "TrackBuilder", "pathFollow"})
    EXPECT_TRUE(types.count(type)) << "no " << type;
  EXPECT_TRUE(respawnObjects);
}

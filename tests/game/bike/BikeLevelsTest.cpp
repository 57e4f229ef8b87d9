// Every bike level of the game's content: what it must contain, and that the driving bot rides it to the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/track/TrackBuilder.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/DrivingBot.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/modes/bike/BikeColliderController.h"
#include "game/modes/bike/BikeModeManager.h"
#include "game/presentation/pathFollow.h"
#include "tests/support/PathLevelChecks.h"

namespace {

// The number of bike levels the content must have. It is checked against the controller's level
// and bike lists, sets the range of the parameterised tests and marks the last level, which
// unlocks nothing further.
constexpr int kBikeLevels = 6;

class BikeGame {
 public:
  // Both flags are static and outlive a host, so a value left by an earlier test would otherwise
  // reach this level's start.
  BikeGame() : host(aerotrack::HostOptions{}) {
    game::LevelLoadAd::LoadAdBool = false;
    game::BikeModeManager::LevelCompleteboolad = false;
  }
  // Stores the level before the boot, because the controller reads it when its scene starts. Two
  // frames then let the level and its bike come up. The controller belongs to the host's world, so
  // the reference is good only while that scene is loaded.
  game::BikeModeManager& start(int level) {
    host.settings().setInt("CurrentLevel", level);
    std::string err;
    EXPECT_TRUE(host.bootInto("BikeMode", &err)) << err;
    manager = host.world().findObjectOfType<game::BikeModeManager>();
    EXPECT_NE(manager, nullptr);
    host.frame();
    host.frame();
    return *manager;
  }
  // Looks the rider up on the spawned bike, so it can be used only after start.
  game::BikeColliderController& rider() { return *manager->Player->getComponent<game::BikeColliderController>(); }

  aerotrack::GameHost host;
  game::BikeModeManager* manager = nullptr;
};

}  // namespace

// Runs each level of the real content through three checks: its parts are in place, its preview
// ends by itself, and a bot can ride it from start to finish. Every test builds a new game, so
// rewards and unlocks start from known values.
class EveryBikeLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryBikeLevel, HasItsCoursePathGatesVolumesPreviewAndItsOwnBike) {
  BikeGame g;
  game::BikeModeManager& m = g.start(GetParam());
  ASSERT_EQ(m.levelCount(), kBikeLevels);
  ASSERT_EQ(static_cast<int>(m.PlayerBikes.size()), kBikeLevels);
  game::LevelDataScript& level = *m.level();
  EXPECT_EQ(level.gameObject().name(), "Level" + std::to_string(GetParam()));
  ASSERT_TRUE(m.Player);
  EXPECT_NE(m.Player->getComponent<engine::MotorbikeController>(), nullptr);
  EXPECT_TRUE(m.Player->compareTag("Player"));
  // A fatal failure inside the helper returns only from the helper; the wrapper makes this test
  // stop too.
  ASSERT_NO_FATAL_FAILURE(testing_support::expectPathLevelLayout(level, g.rider().path.size(), 6, 2));
  EXPECT_EQ(g.host.world().findAllWithTag("finish").size(), 1u);
  EXPECT_EQ(g.host.world().findAllWithTag("collider").size(), 1u);
  EXPECT_NE(g.host.world().findAnywhere("CheckPoint"), nullptr);
  EXPECT_EQ(m.followCamera->target.get(), m.Player.get());
}

TEST_P(EveryBikeLevel, ThePreviewFliesOverTheCourseAndEndsOnItsOwn) {
  BikeGame g;
  game::BikeModeManager& m = g.start(GetParam());
  engine::GameObject& mount = *m.level()->CameraPosition;
  const glm::vec3 from = mount.transform().position();
  float farthest = 0.0f;
  // The condition does two jobs: it records the greatest distance from the start at each check,
  // and it ends the wait when the preview hands over to the ride. The time limit keeps a preview
  // that never ends from hanging the test.
  g.host.advanceUntil(
      [&] {
        farthest = std::max(farthest, glm::distance(mount.transform().position(), from));
        return m.useTimer;
      },
      60.0);
  ASSERT_TRUE(m.useTimer) << "the fly-through did not end the preview";
  EXPECT_GT(farthest, 150.0f);  // out over the course and back to the start
  EXPECT_FALSE(mount.activeSelf());
  EXPECT_TRUE(m.followCamera->isFollowing());
  EXPECT_FALSE(m.SkipButton->activeSelf());
}

TEST_P(EveryBikeLevel, TheBotRidesItToTheFinishAndThePanelPays) {
  BikeGame g;
  g.host.settings().setInt("TotalPoints", 700);
  game::BikeModeManager& m = g.start(GetParam());
  m.SkipBtn();
  auto& bot = m.Player->addComponent<engine::DrivingBot>();
  // The bot steers by the same checkpoints the rider counts, so a level it cannot finish has a
  // fault in its path or its course.
  bot.setPathFrom(m.level()->checkpoints.get());
  int falls = 0;
  glm::vec3 last = m.Player->transform().position();
  g.host.advanceUntil(
      [&] {
        const glm::vec3 now = m.Player->transform().position();
        // A jump of more than 15 units between two checks is taken as a respawn, not as riding.
        if (glm::distance(now, last) > 15.0f) ++falls;  // a respawn jumps back
        last = now;
        return m.GameFinished;
      },
      240.0);
  ASSERT_TRUE(m.GameFinished) << "stuck at point " << g.rider().counter << " of " << g.rider().path.size() << " at "
                              << last.x << ", " << last.y << ", " << last.z;
  EXPECT_EQ(falls, 0);
  // The last point is never passed, and the finish volume may come before the one ahead of it is
  // counted. A path of 7 points therefore needs a counter of at least 5.
  EXPECT_GE(g.rider().counter, static_cast<int>(g.rider().path.size()) - 2);  // every point before the finish
  g.host.advance(3.1);
  EXPECT_TRUE(m.MissionCompletePanel->activeSelf());
  // Levels 0 to 3 end with 800 points, levels 4 and 5 with 1300.
  EXPECT_EQ(g.host.settings().getInt("TotalPoints", 0), 700 + (GetParam() < 4 ? 100 : 600));
  // Finishing level 2 stores 3; the last level has no successor, so the key keeps its default of
  // 0.
  EXPECT_EQ(g.host.settings().getInt("UnlockedBikeModes", 0), GetParam() < kBikeLevels - 1 ? GetParam() + 1 : 0);
}

// The upper end of Range is excluded, so this runs levels 0 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, EveryBikeLevel, ::testing::Range(0, kBikeLevels));

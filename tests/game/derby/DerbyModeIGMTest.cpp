// The derby controller's rules on a small derby scene: start, countdown, chasers, timer, win, loss, chain.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/foundation/FollowTarget.h"
#include "tests/game/derby/DerbyTestHost.h"
#include "tests/support/StoredChoiceCase.h"

using derby_test::DerbyHost;

namespace {

std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

}  // namespace

TEST(DerbyStart, PlacesNamesAndHoldsTheCarsAndFillsTheHud) {
  DerbyHost h;
  // Level 2 brings two opponents, and start has already run two frames, so the cars' own scripts
  // have started before the first check.
  game::DerbyModeIGM& m = h.start(2);
  ASSERT_TRUE(m.Player);
  EXPECT_EQ(m.Player->name(), "Player");
  ASSERT_EQ(m.AICar.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(h.car(i).name(), "opponent Car" + std::to_string(i));
    EXPECT_FALSE(h.car(i).getComponent<engine::CarController>()->drivingEnabled());
    // Index 2 is the z axis, the direction in which the waypoints lie from the start row. The car
    // is held by this as well as by its disabled controller.
    EXPECT_TRUE(h.body(h.car(i)).constraints.freezePosition[2]);
    EXPECT_EQ(h.driver(i).derbyMode, true);
    // The speed 40 and the radius 5 are the arena's Aispeed and nextwaypoinypassRadius, so these
    // lines check that level data reaches each driver.
    EXPECT_FLOAT_EQ(h.driver(i).aiTopSpeed, 40.0f);
    EXPECT_FLOAT_EQ(h.driver(i).waypointPassRadius, 5.0f);
    EXPECT_EQ(h.driver(i).chaseTarget.get(), m.Player.get());
    // The floating panel follows its car, faces the camera and is the car's health bar.
    ASSERT_EQ(m.positionpanel.size(), 2u);
    engine::GameObject& panel = *m.positionpanel[static_cast<size_t>(i)];
    EXPECT_EQ(panel.name(), "PositionPanel " + std::to_string(i));
    EXPECT_EQ(panel.parent(), m.positionCanvas.get());
    auto* follower = panel.getComponent<game::FollowTarget>();
    EXPECT_EQ(follower->target.get(), &h.car(i));
    EXPECT_EQ(follower->lookat.get(), &m.chaseCamera->gameObject());
    EXPECT_EQ(h.opponent(i).healthImage.get(), follower->HealthImage.get());
  }
  EXPECT_FALSE(h.player().getComponent<engine::CarController>()->drivingEnabled());
  EXPECT_TRUE(h.body(h.player()).constraints.freezePosition[2]);
  EXPECT_EQ(m.chaseCamera->target.get(), m.Player.get());
  EXPECT_EQ(text(m.CarsLeftText), "2");
  EXPECT_EQ(text(m.ChancesLeftText), "1000");
  EXPECT_FALSE(h.showing(m.OptionalItems[0]));
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  // The table is indexed by the level number itself, as its slot 0 is null. Only the chosen arena
  // is switched on; the others stay inactive as the scene wrote them.
  EXPECT_TRUE(m.LevlesScript[2]->gameObject().activeSelf());
  EXPECT_FALSE(m.LevlesScript[1]->gameObject().activeSelf());
  // The arena's LevelTimer is 100 plus the level, here 100 + 2. The value is still whole after the
  // frames run by start because the clock waits for the countdown.
  EXPECT_FLOAT_EQ(m.timer, 102.0f);
  EXPECT_TRUE(h.sent("derby2_start"));
  // "SoundControl" was never written: music and buttons are silent.
  EXPECT_FLOAT_EQ(h.world().find("BackGroundMusic")->getComponent<engine::AudioSource>()->volume, 0.0f);
}

// The 950 MB device shows that events depend on memory while sound depends on the stored setting
// alone. With sound on, the music gets 0.3 and the buttons full volume.
TEST(DerbyStart, SmallDevicesSendNoEventsAndSoundOnPlaysTheMusicSoftly) {
  DerbyHost h(950);
  h.settings().setInt("SoundControl", 1);
  h.start(1);
  EXPECT_FALSE(h.sent("derby1_start"));
  EXPECT_FLOAT_EQ(h.world().find("BackGroundMusic")->getComponent<engine::AudioSource>()->volume, 0.3f);
  EXPECT_FLOAT_EQ(h.world().find("ButtonClickSound")->getComponent<engine::AudioSource>()->volume, 1.0f);
}

// A stored arena or vehicle that does not exist plays the first arena or the first free
// vehicle instead of a level without a car, and the stored progress stays as it was.
class DerbyStoredChoice : public ::testing::TestWithParam<testing_support::StoredChoiceCase> {};

TEST_P(DerbyStoredChoice, OutOfRangeFallsBackToWhatThePlayerOwns) {
  const testing_support::StoredChoiceCase c = GetParam();
  DerbyHost h;
  // With all three arenas unlocked, a fallback to another level cannot be put down to a locked
  // one, and the value 3 can be checked afterwards for being untouched.
  h.settings().setInt("UnlockedDerbyLevels", 3);
  game::DerbyModeIGM& m = h.start(c.level, c.vehicle);
  EXPECT_EQ(m.currentLevel, c.playedLevel);
  ASSERT_NE(m.level(), nullptr);
  EXPECT_TRUE(m.level()->gameObject().activeSelf());
  EXPECT_TRUE(m.Player);
  // The opponent count is taken from the level actually played, not the stored one, so a fallback
  // that switched the arena but kept the wrong data would fail here.
  EXPECT_EQ(m.AICar.size(), static_cast<size_t>(derby_test::opponentsOf(c.playedLevel)));
  testing_support::expectStoredAfterFallback(h, c, "UnlockedDerbyLevels", 3);
  EXPECT_TRUE(h.sent("derby" + std::to_string(c.playedLevel) + "_start"));
}

INSTANTIATE_TEST_SUITE_P(Stored, DerbyStoredChoice, testing_support::outOfRangeChoices(1, 2),
                         testing_support::storedChoiceName);

TEST(DerbyCountdown, CountsThreeTwoOneThenDrivesAndThenRunsTheClock) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  m.startTheRace();
  // One text per second. The padding blanks are part of the expected strings, and the last step
  // leaves two blanks, not an empty text.
  const char* steps[] = {" 3 ", " 2 ", " 1 ", " START ", "  "};
  for (int s = 0; s < 5; ++s) {
    h.advance(1.0);
    EXPECT_EQ(text(m.StartRaceText), steps[s]) << "step " << s + 1;
    const bool driving = h.player().getComponent<engine::CarController>()->drivingEnabled();
    // Driving begins with " START " at the fourth second (s = 3), but startGame follows only at
    // the fifth (s = 4), so the cars move for one second before the clock runs.
    EXPECT_EQ(driving, s >= 3) << "step " << s + 1;
    EXPECT_EQ(m.startGame, s >= 4) << "step " << s + 1;
  }
  EXPECT_TRUE(h.showing(m.OptionalItems[0]));
  EXPECT_FALSE(h.body(h.player()).constraints.freezePosition[2]);
  EXPECT_TRUE(h.car(0).getComponent<engine::CarController>()->drivingEnabled());
  const float before = m.timer;
  h.advance(1.0);
  // The tolerance of 0.05 s leaves room for the clock moving in whole frames.
  EXPECT_NEAR(m.timer, before - 1.0f, 0.05f);
}

TEST(DerbyChasers, OneIsDrawnTwoSecondsAfterTheStartAndNoneOnceTheLevelEnds) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(3);
  auto chasers = [&] {
    int n = 0;
    // The comparison adds 1 for each driver in chase mode and 0 for the others.
    for (int i = 0; i < static_cast<int>(m.AICar.size()); ++i) n += h.driver(i).mode == engine::AIMode::ChaseTarget;
    return n;
  };
  // The race is never started here: the two seconds run from the start of the level, not from the
  // countdown. 1.5 s falls short of them, and 1.5 + 0.6 = 2.1 s is just past.
  h.advance(1.5);
  EXPECT_EQ(chasers(), 0);
  h.advance(0.6);
  EXPECT_EQ(chasers(), 1);
  // Putting all three drivers back on their waypoints clears the chaser drawn above, so a count of
  // 0 at the end can only mean that no new one was drawn.
  for (int i = 0; i < 3; ++i) h.driver(i).SetAIMode(engine::AIMode::FollowWaypoints);
  m.GameFinished = true;
  // The draw is asked for again after the level has ended. The wait of 2.1 s outlasts the
  // two-second delay, so a late draw would be seen.
  m.StartChasing();
  h.advance(2.1);
  EXPECT_EQ(chasers(), 0);
}

TEST(DerbyTimer, TurnsRedAtFourteenGreenAboveFifteenAndStopsAtZero) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  h.countDown();
  // 15.6 tells truncation from rounding: after one frame the text must read 00:15, where rounding
  // would give 00:16. The countdown has to come first, since the clock stands still until
  // startGame is set.
  m.timer = 15.6f;
  h.frames(1);
  EXPECT_EQ(text(m.TimeShow), "00:15");
  EXPECT_EQ(m.TimeShow->color, game::LevelController::kGreen);
  // The text reaches 00:14 as soon as the timer drops below 15, which is when the colour has to
  // change.
  h.advanceUntil([&] { return text(m.TimeShow) == "00:14"; }, 3.0);
  EXPECT_EQ(m.TimeShow->color, game::LevelController::kRed);
  h.advanceUntil([&] { return h.showing(m.timeFinishedPanel); }, 20.0);
  // Running out switches the timer off and makes the car's body kinematic, so it stays put while
  // the panel offers extra time.
  EXPECT_FALSE(m.useTimer);
  EXPECT_TRUE(h.body(h.player()).kinematic());
  EXPECT_TRUE(h.sent("derby1_timeover"));
  EXPECT_FALSE(m.GameFinished);  // not lost: only extra time goes on
  // A watched video: 60 s more, the car free again, the text green above 15 s.
  h.settings().setInt("RewardWacthed", 1);
  // The controller picks the reward up from the stored key during a frame, then resets the key to
  // 0 so that one video pays once. After two frames nearly all of the 60 s must be left, hence the
  // bound of 58.
  h.frames(2);
  EXPECT_TRUE(m.useTimer);
  EXPECT_GT(m.timer, 58.0f);
  EXPECT_FALSE(h.body(h.player()).kinematic());
  EXPECT_EQ(m.TimeShow->color, game::LevelController::kGreen);
  EXPECT_EQ(h.key("RewardWacthed"), 0);
}

TEST(DerbyExtraTime, AsksForAVideoOrTellsThereIsNone) {
  {
    DerbyHost h;
    game::DerbyModeIGM& m = h.start(1);
    // The flag is static and outlives any one game, so it is set by hand to prove that asking for
    // extra time clears it. A leftover true could otherwise credit the video to the other
    // occasion.
    game::RewardOccasion::CarBuyRewardAd = true;
    m.ExtraTimeBTN();
    EXPECT_EQ(h.key("RewardAdCallDB"), 1);
    EXPECT_FALSE(game::RewardOccasion::CarBuyRewardAd);
    // A stored 2 means that no video was available, as opposed to 1 for a watched one. It opens
    // the panel and is reset to 0 in the same way.
    h.settings().setInt("RewardWacthed", 2);
    h.frames(1);
    EXPECT_TRUE(h.showing(m.noRewardPanel));
    EXPECT_EQ(h.key("RewardWacthed"), 0);
  }
  {
    // A small device never asks for a video: the panel appears straight from the button call, with
    // no frame in between, and the request key stays 0.
    DerbyHost h(950);
    game::DerbyModeIGM& m = h.start(1);
    m.ExtraTimeBTN();
    EXPECT_TRUE(h.showing(m.noRewardPanel));
    EXPECT_EQ(h.key("RewardAdCallDB"), 0);
  }
}

TEST(DerbyWin, TheLastRemovalPaysExactlyOneHundredAndUnlocksTheNextLevelOnce) {
  DerbyHost h;
  h.settings().setInt("TotalPoints", 700);
  game::DerbyModeIGM& m = h.start(2);
  h.countDown();
  // The pointer is kept because car indices shift: once this car is removed, car(0) is the
  // opponent that was at index 1.
  engine::GameObject* first = &h.car(0);
  m.RemoveCar(first);
  EXPECT_EQ(text(m.CarsLeftText), "1");
  EXPECT_EQ(text(m.StartRaceText), "Opponent Destroyed");
  EXPECT_EQ(m.StartRaceText->fontSize, 34);
  EXPECT_FALSE(m.GameFinished);
  // This is the last opponent, so the call ends the level. Events and the first-attempt marker are
  // written at once, while the points and the panel come later.
  m.RemoveCar(&h.car(0));
  EXPECT_TRUE(m.GameFinished);
  EXPECT_TRUE(h.sent("derby2_clear_1stAttempt"));
  EXPECT_TRUE(h.sent("derby2_clear_overall"));
  EXPECT_EQ(h.key("DerbyFirstAttempt2"), 1);
  m.RemoveCar(first);  // reported again: paid once
  // 2.9 s and then 3.1 s bracket the three-second delay before the result panel.
  h.advance(2.9);
  EXPECT_FALSE(h.showing(m.MissionCompletePanel));
  h.advance(0.2);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  // 700 stored points plus the 100 for the win. A second payment for the repeated report would
  // show up here as 900.
  EXPECT_EQ(h.key("TotalPoints"), 800);
  EXPECT_EQ(text(m.TotalPoints), "800");
  EXPECT_EQ(text(m.currentPoints), "100");
  EXPECT_EQ(h.key("UnlockedDerbyLevels"), 3);
  EXPECT_EQ(h.timesSent("derby2_clear_overall"), 1);
  EXPECT_EQ(text(m.StartRaceText), "");
}

TEST(DerbyWin, NeverLowersTheUnlockAndTheLastLevelWritesNothing) {
  struct Case {
    int level, levels, stored, expected;
  };
  // Level 1 would unlock 2, but the stored 3 is higher and stays. Level 3 of 3 has no successor,
  // so the key keeps its 0. Level 2 raises a stored 1 to 3.
  for (const Case c : {Case{1, 3, 3, 3}, Case{3, 3, 0, 0}, Case{2, 3, 1, 3}}) {
    DerbyHost h(4096, {c.levels});
    h.settings().setInt("UnlockedDerbyLevels", c.stored);
    game::DerbyModeIGM& m = h.start(c.level);
    // The two steps of a win are called directly, which leaves out the countdown, the removals and
    // the delay.
    m.CalculatePoints();
    m.UnlockNextLevel();
    EXPECT_EQ(h.key("UnlockedDerbyLevels"), c.expected) << "level " << c.level;
  }
}

TEST(DerbyWin, AWinAfterTheVehicleWasDestroyedStillCounts) {
  DerbyHost h;
  // With this marker present the failure below counts as a repeat, so the overall event is sent
  // and the first-attempt one is not.
  h.settings().setInt("FirstAttempt1", 1);  // cleared in another mode before
  game::DerbyModeIGM& m = h.start(1);
  h.countDown();
  m.MissionFail();
  EXPECT_EQ(text(m.StartRaceText), "Vehicle Destroyed");
  EXPECT_EQ(m.StartRaceText->color, game::LevelController::kRed);
  EXPECT_TRUE(h.sent("derby1_fail_overall"));
  EXPECT_FALSE(h.sent("derby1_fail_1stattempt"));
  EXPECT_EQ(h.key("LvlFailedAdCallDB"), 1);
  // The fail panel comes about a second and a half after the failure, so it is open by the time
  // the win arrives.
  h.advance(1.6);
  EXPECT_TRUE(h.showing(m.MissionFailPanel));
  // Level 1 has a single opponent, so this one removal wins. The fail panel must close
  // immediately, and the later wait checks that it doesn't come back beside the result panel.
  m.RemoveCar(&h.car(0));
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  h.advance(3.1);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  EXPECT_EQ(h.key("UnlockedDerbyLevels"), 2);
}

TEST(DerbyLoss, TheFirstFailureOfALevelSendsOnlyItsFirstAttemptEvent) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(2);
  m.MissionFail();
  EXPECT_TRUE(h.sent("derby2_fail_1stattempt"));
  EXPECT_FALSE(h.sent("derby2_fail_overall"));
  // The marker is written together with the first-attempt event, and it is what sends later
  // failures of this level down the overall branch.
  EXPECT_EQ(h.key("FirstAttempt2"), 1);
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  h.advance(1.6);
  EXPECT_TRUE(h.showing(m.MissionFailPanel));
  // On a small device neither the event nor the marker.
  DerbyHost small(950);
  small.start(3).MissionFail();
  EXPECT_EQ(small.key("FirstAttempt3"), 0);
}

TEST(DerbyChances, LeavingTheArenaSpendsAChanceAndTheLastOneLoses) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  h.countDown();
  // The car is moved 3 m sideways and 12 m forward and given speed, so the checks below prove that
  // playerHit really puts it back on the spawn point and stops it.
  h.body(h.player()).teleport({derby_test::arenaX(1) + 3.0f, 0.05f, 12.0f}, glm::quat(1, 0, 0, 0));
  h.body(h.player()).setVelocity({0, 0, 9});
  m.playerHit();
  EXPECT_EQ(m.TotalChancesleft, 999);
  EXPECT_EQ(text(m.ChancesLeftText), "999");
  EXPECT_NEAR(glm::distance(h.player().transform().position(), m.spawnPoint->transform().position()), 0.0f, 0.01f);
  EXPECT_NEAR(glm::length(h.body(h.player()).velocity()), 0.0f, 0.01f);
  // With the counter at 0 there is no chance left to spend, so the next hit ends the level and
  // does not reset the car.
  m.TotalChancesleft = 0;
  m.playerHit();
  EXPECT_TRUE(m.GameFinished);
  EXPECT_EQ(text(m.StartRaceText), "Vehicle Destroyed");
}

TEST(DerbyChances, TheFallVolumeReportsThePlayer) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  h.countDown();
  // The point lies inside the volume, which spans y 0 to 2 and 5 m to each side of its centre.
  // Here playerHit is not called by the test; the trigger has to bring it about.
  h.body(h.player()).teleport({derby_test::arenaX(1), 0.6f, derby_test::kFallZoneZ}, glm::quat(1, 0, 0, 0));
  h.advanceUntil([&] { return m.TotalChancesleft < 1000; }, 1.0);
  // Exactly one chance may go. The reset puts the car back at the start row, far from the volume,
  // so the same fall isn't counted again.
  EXPECT_EQ(m.TotalChancesleft, 999);
}

TEST(DerbyCamera, TheFirstPressGivesTheFarViewTheSecondTheNearOne) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  // The button alternates between two fixed views, so the order of the presses matters: 8 back and
  // 4 up first, then 2.3 and 2.19.
  m.camAngleChange();
  EXPECT_FLOAT_EQ(m.chaseCamera->GetFollowDistance(), 8.0f);
  EXPECT_FLOAT_EQ(m.chaseCamera->GetFollowHeight(), 4.0f);
  m.camAngleChange();
  EXPECT_FLOAT_EQ(m.chaseCamera->GetFollowDistance(), 2.3f);
  EXPECT_FLOAT_EQ(m.chaseCamera->GetFollowHeight(), 2.19f);
}

TEST(DerbyOverlay, TheCrackedScreenShowsForOneSecond) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  m.showCarckPanel();
  EXPECT_TRUE(h.showing(m.CrackPanel));
  // 0.9 s and then 1.1 s bracket the one-second display.
  h.advance(0.9);
  EXPECT_TRUE(h.showing(m.CrackPanel));
  h.advance(0.2);
  EXPECT_FALSE(h.showing(m.CrackPanel));
}

TEST(DerbyPickups, OneAppearsAfterTheCountdownAndOneAfterEachTaken) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  auto pickups = [&] { return h.world().findAllWithTag("life").size(); };
  h.countDown();  // the pickup routine starts one second before the clock
  // The arena's respawningTime is 4 s and one of them has passed during the countdown. 1 + 2.9 =
  // 3.9 s is too early, and 0.3 s more makes 4.2 s.
  h.advance(2.9);
  EXPECT_EQ(pickups(), 0u);
  h.advance(0.3);
  EXPECT_EQ(pickups(), 1u);
  // The call stands for a pickup being taken, and a new wait of 4 s begins with it. The first
  // pickup is still in the world, so the count rises to 2.
  m.startSpawnHealthObj();
  h.advance(4.1);
  EXPECT_EQ(pickups(), 2u);
}

TEST(DerbyPause, PauseStopsTheClockAndResumeRestartsItWithTheEvents) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  engine::GameObject* panel = h.world().findAnywhere("Canvas/PausePanel");
  ASSERT_NE(panel, nullptr);
  m.PauseButton(panel);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_TRUE(h.sent("derby1_pause"));
  // Returning to the application must not touch the time scale by itself; only the resume button
  // may set it back to 1.
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 0.0);  // back from the background, still paused
  m.ResumeButton(panel);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(h.sent("derby1_resume"));
}

TEST(DerbyNext, MovesOnAndAfterTheLastLevelRidesIntoTheFreeRide) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(2);
  m.NextLevel();
  EXPECT_TRUE(h.sent("derby3_load"));
  EXPECT_EQ(h.key("CurrentLevel"), 3);
  EXPECT_TRUE(game::DerbyModeIGM::LevelCompleteboolad);
  // The load takes effect in the frames that follow. After it the old controller belongs to the
  // replaced scene, so the new one is looked up and m is no longer used.
  h.frames(2);
  game::DerbyModeIGM* next = h.world().findObjectOfType<game::DerbyModeIGM>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentLevel, 3);
  // The next derby scene asked for the level-complete interstitial when it became active.
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(game::DerbyModeIGM::LevelCompleteboolad);
  // Level 3 is the last of the default three, so the stored level goes back to 0 and the free ride
  // is loaded in place of another derby.
  next->NextLevel();
  EXPECT_EQ(h.key("CurrentLevel"), 0);
  h.frames(2);
  ASSERT_NE(h.world().activeScene(), nullptr);
  EXPECT_EQ(h.world().activeScene()->name(), "BikeFreeMode");
}

TEST(DerbyNext, AMissingFreeRideLeavesTheResultPanelUsable) {
  DerbyHost h(4096, {1});
  // The scene file is deleted while the build list still names it, so the load fails only when it
  // is tried. With one level, level 1 is also the last.
  std::filesystem::remove(h.host.options().contentDir / "scenes" / "BikeFreeMode.json");
  game::DerbyModeIGM& m = h.start(1);
  m.NextLevel();
  h.frames(1);
  EXPECT_EQ(h.world().activeScene()->name(), "DerbyMode");
  // The loading screen must be gone again after the failed load, or it would stay over the result
  // panel.
  EXPECT_FALSE(h.showing(m.loadingScreen));
  EXPECT_EQ(h.key("CurrentLevel"), 0);
}

TEST(DerbyEnvironment, OneOfTheMaterialsGoesOnTheChosenRenderer) {
  DerbyHost h;
  h.start(1);
  const std::string& material = h.world().find("Ground")->getComponent<engine::MeshRenderer>()->material;
  // Both names are accepted because the controller picks one of the scene's two materials and the
  // test does not fix which.
  EXPECT_TRUE(material == "ArenaA" || material == "ArenaB") << material;
}

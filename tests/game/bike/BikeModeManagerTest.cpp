// The bike level controller's rules: start and preview, finish and reward, unlocks, rate-us, ads and the chain.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/AdsClient.h"
#include "engine/render/Camera.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/presentation/pathFollow.h"
#include "tests/game/bike/BikeTestHost.h"

using bike_test::BikeHost;

namespace {

// Finishes the running level as the finish volume would and lets the complete panel come up.
void finish(BikeHost& h) {
  h.m().LevelFinished();
  // The panel appears three seconds after the finish; the extra tenth makes sure that moment has
  // passed.
  h.advance(3.1);
}

}  // namespace

TEST(BikeStart, SetsUpTheLevelSpawnsItsBikeAndOpensThePreview) {
  BikeHost h;
  // An answer left over from an earlier scene. The start must reset it, or the controller would
  // take it as the result of a video it never asked for.
  h.settings().setInt("RewardWacthed", 2);
  game::BikeModeManager& m = h.start(3);
  EXPECT_EQ(m.currentLevel, 3);
  game::LevelDataScript& level = *m.level();
  EXPECT_TRUE(level.gameObject().activeSelf());
  EXPECT_FALSE(h.world().findAnywhere("Level2")->activeSelf());
  EXPECT_EQ(m.timer, 53.0f);
  ASSERT_TRUE(m.Player);
  // Searching from position 0 and finding the text at 0 is a prefix test, so an instance name with
  // something appended still passes.
  EXPECT_EQ(m.Player->name().rfind("TestBike1", 0), 0u) << m.Player->name();  // level 3's own bike
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), level.spawnPoint->transform().position()), 0.0f, 0.3f);
  EXPECT_EQ(m.followCamera->target.get(), m.Player.get());
  EXPECT_FALSE(m.followCamera->isFollowing());
  // During the preview the camera hangs on the level's mount and moves with it instead of
  // following the bike.
  EXPECT_EQ(m.followCamera->gameObject().parent(), level.CameraPosition.get());
  EXPECT_TRUE(h.showing(m.SkipButton));
  EXPECT_TRUE(m.SkipButton->getComponent<engine::AttentionAnimation>()->enabled());
  for (auto& item : m.OptionalItems) EXPECT_FALSE(h.showing(item));
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  EXPECT_FALSE(h.showing(m.loadingScreen));
  EXPECT_EQ(h.key("RewardWacthed"), 0);
  EXPECT_TRUE(h.sent("Bike3_start"));
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_EQ(h.world().time().timeScale, 1.0);
}

// A stored level that does not exist plays the first bike level instead of a level without a
// bike, and the stored progress stays as it was.
class BikeStoredLevel : public ::testing::TestWithParam<int> {};

// The controller writes the corrected level 0 back to the store, so later reads agree with what is
// being played, but leaves the unlock progress alone.
TEST_P(BikeStoredLevel, OutOfRangeFallsBackToTheFirstLevel) {
  BikeHost h;
  h.settings().setInt("UnlockedBikeModes", 3);
  game::BikeModeManager& m = h.start(GetParam());
  EXPECT_EQ(m.currentLevel, 0);
  ASSERT_NE(m.level(), nullptr);
  EXPECT_TRUE(m.level()->gameObject().activeSelf());
  EXPECT_TRUE(m.Player);
  EXPECT_EQ(h.key("CurrentLevel"), 0);
  EXPECT_EQ(h.key("UnlockedBikeModes"), 3);
  EXPECT_TRUE(h.sent("Bike0_start"));
}

// -1 and 6 are the nearest values outside the levels 0 to 5; the other two lie further out.
INSTANTIATE_TEST_SUITE_P(Stored, BikeStoredLevel, ::testing::Values(-3, -1, 6, 11));

TEST(BikeStart, TheSkipButtonAnimatesFromLevelTwoOn) {
  for (int level : {0, 1, 2}) {
    // A new host for each level keeps one run's store and scene out of the next.
    BikeHost h;
    game::BikeModeManager& m = h.start(level);
    EXPECT_EQ(m.SkipButton->getComponent<engine::AttentionAnimation>()->enabled(), level >= 2) << level;
  }
}

TEST(BikeStart, FarClippingFollowsTheDeviceMemory) {
  struct Case {
    int memory;
    float far;
  };
  // The limit lies just above 2048 MB: that amount still gets the short distance of 300, and one
  // megabyte more gets 500.
  for (Case c : {Case{1024, 300.0f}, Case{2048, 300.0f}, Case{2049, 500.0f}, Case{3000, 500.0f}}) {
    BikeHost h(c.memory);
    game::BikeModeManager& m = h.start(0);
    EXPECT_EQ(m.cameraObject->getComponentInChildren<engine::Camera>(true)->farClip, c.far) << c.memory;
  }
}

TEST(BikeStart, SoundSettingSetsMusicAndButtonVolumes) {
  struct Case {
    int sound;
    float music, buttons;
  };
  // Sound on plays the music at half volume and the buttons at full, off silences all three. A
  // stored 7 is neither, and each source then reads 0.25.
  for (Case c : {Case{1, 0.5f, 1.0f}, Case{0, 0.0f, 0.0f}, Case{7, 0.25f, 0.25f}}) {
    BikeHost h;
    h.settings().setInt("SoundControl", c.sound);
    game::BikeModeManager& m = h.start(0);
    EXPECT_EQ(m.BackGroundMusic->volume, c.music) << c.sound;
    EXPECT_EQ(m.ButtonClickSound->volume, c.buttons) << c.sound;
    EXPECT_EQ(m.ButtonBackSound->volume, c.buttons) << c.sound;
  }
}

TEST(BikePreview, TimeShowStaysUntouchedUntilSkipThenReadsUnlimitedUntilTheFinish) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  // A marker text that the controller would not write itself, so any update of the display during
  // the preview would show.
  m.TimeShow->text = "--";
  h.advance(1.0);
  EXPECT_EQ(m.TimeShow->text, "--");
  m.SkipBtn();
  h.frames(1);
  EXPECT_EQ(m.TimeShow->text, "UNLIMITED");
  EXPECT_TRUE(m.useTimer);
  EXPECT_TRUE(m.followCamera->isFollowing());
  // The camera has to leave the mount when the preview ends, because the mount is switched off and
  // the camera must go on with the bike.
  EXPECT_EQ(m.followCamera->gameObject().parent(), nullptr);
  EXPECT_FALSE(h.showing(m.SkipButton));
  EXPECT_FALSE(m.level()->CameraPosition->activeSelf());
  for (auto& item : m.OptionalItems) EXPECT_TRUE(h.showing(item));
  EXPECT_TRUE(h.showing(m.tutoObjects));  // the tutorial was never shown
  m.LevelFinished();
  // The same marker trick after the finish: the text survives a frame, so the display is no longer
  // being written.
  m.TimeShow->text = "after";
  h.frames(1);
  EXPECT_EQ(m.TimeShow->text, "after");
}

TEST(BikePreview, TheTutorialHintsStayHiddenOnceTheTutorialWasShown) {
  BikeHost h;
  // The tutorial counts as shown already; compare the test above, where the key is unset and the
  // hints appear.
  h.settings().setInt("tutoshow", 1);
  game::BikeModeManager& m = h.start(0);
  m.SkipBtn();
  EXPECT_FALSE(h.showing(m.tutoObjects));
}

TEST(BikePreview, TheFlyThroughEndsThePreviewAtItsLastPoint) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  engine::GameObject& mount = *m.level()->CameraPosition;
  engine::GameObject& route = h.world().createObject("IntroRoute");
  // Two points at height 8, at z 10 and z 20, make a short route that ends the preview soon at the
  // speed set below.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& p = h.world().createObject("I" + std::to_string(i));
    p.setParent(&route);
    p.transform().setPosition({0.0f, 8.0f, 10.0f + 10.0f * static_cast<float>(i)});
  }
  // The route follower sits on the mount that carries the camera. When it reaches its last point,
  // the preview ends just as the skip button would end it.
  auto& fly = mount.addComponent<game::pathFollow>();
  fly.PathGroup = route.ref();
  fly.movingSpeed = 20.0f;
  h.advanceUntil([&] { return m.useTimer; }, 20.0);
  EXPECT_TRUE(m.useTimer);
  EXPECT_TRUE(m.followCamera->isFollowing());
  EXPECT_FALSE(h.showing(m.SkipButton));
}

namespace bike_cases {

// What finishing one level must leave behind, starting from 700 points. Derby lock 1 means the
// derby mode has been opened, and this is also when its dialogue shows.
struct RewardCase {
  int level;
  int points;
  int derbyLock;
  int unlockedAfter;  // from 0
};

}  // namespace bike_cases

using bike_cases::RewardCase;

class BikeReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(BikeReward, PaysUnlocksAndOpensTheDerbyFromLevelFour) {
  const RewardCase c = GetParam();
  BikeHost h;
  h.settings().setInt("TotalPoints", 700);
  game::BikeModeManager& m = h.start(c.level);
  m.SkipBtn();
  // All the checks below are made with the complete panel up, when the reward is booked and the
  // game is held.
  finish(h);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  EXPECT_EQ(h.key("TotalPoints"), 700 + c.points);
  EXPECT_EQ(m.currentPoints->text, std::to_string(c.points));
  // For level 4 the reward text reads 600 and the total 1300.
  EXPECT_EQ(m.TotalPoints->text, std::to_string(700 + c.points));
  EXPECT_EQ(h.key("modelocksderby"), c.derbyLock);
  EXPECT_EQ(h.showing(m.modeDialogue), c.derbyLock == 1);
  EXPECT_EQ(h.key("UnlockedBikeModes"), c.unlockedAfter);
  EXPECT_FALSE(m.useTimer);
  EXPECT_TRUE(m.IsAlreadyPaused);
  // The panel stops game time, so nothing can move the bike until a button leaves the panel.
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_TRUE(h.sent("Bike" + std::to_string(c.level) + "_clear_overall"));
}

// Levels 3 and 4 sit on either side of the step from 100 to 600 points and the derby unlock. Level
// 5 is the last, so its unlock key stays at 0.
INSTANTIATE_TEST_SUITE_P(Levels, BikeReward,
                         ::testing::Values(RewardCase{0, 100, 0, 1}, RewardCase{3, 100, 0, 4}, RewardCase{4, 600, 1, 5},
                                           RewardCase{5, 600, 1, 0}));

TEST(BikeReward, ANearlyFullTotalSaturates) {
  BikeHost h;
  // The reward of 600 would pass the largest 32-bit int by 553. The total must stop at 2147483647,
  // since a signed overflow is undefined in C++.
  h.settings().setInt("TotalPoints", 2147483600);
  game::BikeModeManager& m = h.start(4);
  m.SkipBtn();
  finish(h);
  EXPECT_EQ(h.key("TotalPoints"), 2147483647);
  EXPECT_EQ(m.TotalPoints->text, "2147483647");
}

TEST(BikeFinish, TheFinishCameraWatchesTheRiderAndTheControlsGo) {
  BikeHost h;
  game::BikeModeManager& m = h.start(1);
  m.SkipBtn();
  m.LevelFinished();
  EXPECT_TRUE(m.GameFinished);
  EXPECT_FALSE(m.followCamera->isFollowing());
  for (auto& item : m.OptionalItems) EXPECT_FALSE(h.showing(item));
  EXPECT_FALSE(h.showing(m.MissionCompletePanel));
  // The finish camera takes its place in the next frame, not inside LevelFinished.
  h.frames(1);
  const glm::vec3 eye = m.followCamera->transform().position();
  EXPECT_NEAR(glm::distance(eye, m.level()->finishCameraTargetPosition->transform().position()), 0.0f, 1e-3f);
  // The direction from the camera to the bike; a dot product close to 1 with the camera's forward
  // vector means it looks at the rider.
  const glm::vec3 toBike = glm::normalize(m.Player->transform().position() - eye);
  EXPECT_GT(glm::dot(m.followCamera->transform().forward(), toBike), 0.99f);
  h.advance(3.1);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
}

TEST(BikeFinish, ASecondFinishEntryPaysNothingMore) {
  BikeHost h;
  h.settings().setInt("TotalPoints", 0);
  game::BikeModeManager& m = h.start(1);
  m.LevelFinished();
  h.advance(1.0);
  // A second entry while the first finish still waits for its panel. The wait after it is long
  // enough for both, so a second payment would show as 200 points and a rate-us count of 2.
  m.LevelFinished();
  h.advance(3.1);
  EXPECT_EQ(h.key("TotalPoints"), 100);
  EXPECT_EQ(h.key("rateus"), 1);
}

TEST(BikeFinish, FirstAttemptMarkerIsSharedWithTheStuntLevels) {
  BikeHost h;
  // The key carries the level number but no mode, so a stunt level 3 finished earlier already uses
  // up the first attempt of bike level 3.
  h.settings().setInt("FirstAttempt3", 1);
  game::BikeModeManager& m = h.start(3);
  m.LevelFinished();
  EXPECT_FALSE(h.sent("Bike3_clear_1stattempt"));
  EXPECT_TRUE(h.sent("Bike3_clear_overall"));

  // Another host with its own store, where the marker is unset: the event goes out and the marker
  // is written.
  BikeHost fresh;
  game::BikeModeManager& f = fresh.start(2);
  f.LevelFinished();
  EXPECT_TRUE(fresh.sent("Bike2_clear_1stattempt"));
  EXPECT_EQ(fresh.key("FirstAttempt2"), 1);
}

TEST(BikeFinish, SmallDevicesSendNoBikeEventsAndLeaveTheMarker) {
  BikeHost h(950);
  game::BikeModeManager& m = h.start(2);
  // Walks through start, pause, resume, finish and next, so that every event in the list below
  // would have had its chance to be sent.
  m.SkipBtn();
  m.PauseButton(h.world().findAnywhere("PausePanel"));
  m.ResumeButton(h.world().findAnywhere("PausePanel"));
  finish(h);
  m.NextLevel();
  for (const char* e :
       {"Bike2_start", "Bike2_pause", "Bike2_resume", "Bike2_clear_1stattempt", "Bike2_clear_overall", "Bike2_load"})
    EXPECT_FALSE(h.sent(e)) << e;
  // The marker is written together with the first-attempt event, so where no event is sent it
  // stays unset.
  EXPECT_EQ(h.key("FirstAttempt2"), 0);
  EXPECT_EQ(h.key("TotalPoints"), 100);  // the reward does not depend on the events
}

namespace bike_cases {

// A completion counts toward the rate-us panel: the sixth shows it until the player rated (and
// hides one still up after that), the others count up.
struct RateUsCase {
  const char* name;
  int stored;    // completions counted so far
  bool rated;    // the player rated before
  bool panelUp;  // the panel is up when the level ends
  int after;
  bool shows;
};

}  // namespace bike_cases

using bike_cases::RateUsCase;

class BikeRateUs : public ::testing::TestWithParam<RateUsCase> {};

TEST_P(BikeRateUs, ACompletionCountsAndTheSixthShowsThePanelUntilThePlayerRated) {
  const RateUsCase c = GetParam();
  BikeHost h;
  h.settings().setInt("rateus", c.stored);
  if (c.rated) h.settings().setInt("rateusdone", 1);
  game::BikeModeManager& m = h.start(0);
  // Puts the panel up by hand, so the case proves that a completion after rating closes it and
  // does not merely leave it closed.
  if (c.panelUp) m.rateUs->setActive(true);
  finish(h);
  // The sixth completion sets the count back to 0 whether or not the panel shows: a stored 5
  // becomes 0, a stored 2 becomes 3.
  EXPECT_EQ(h.key("rateus"), c.after);
  EXPECT_EQ(h.showing(m.rateUs), c.shows);
  // The rest presses the panel's button, which makes sense only where the panel came up.
  if (!c.shows) return;
  m.rateUS();
  EXPECT_EQ(h.key("rateusdone"), 1);
}

INSTANTIATE_TEST_SUITE_P(Completions, BikeRateUs,
                         ::testing::Values(RateUsCase{"SixthShows", 5, false, false, 0, true},
                                           RateUsCase{"SixthAfterRatingHides", 5, true, true, 0, false},
                                           RateUsCase{"OthersCountUp", 2, false, false, 3, false}),
                         [](const ::testing::TestParamInfo<RateUsCase>& info) { return std::string(info.param.name); });

TEST(BikeNext, OpensTheNextLevelAndItsSceneAsksForTheInterstitial) {
  BikeHost h;
  game::BikeModeManager& m = h.start(2);
  finish(h);
  m.NextLevel();
  EXPECT_EQ(h.key("CurrentLevel"), 3);
  EXPECT_TRUE(h.sent("Bike2_load"));
  // The static flag carries the request over the scene change; the next controller turns it into
  // the interstitial key and clears it.
  EXPECT_TRUE(game::BikeModeManager::LevelCompleteboolad);
  // Next must release the time that the complete panel stopped, or the new scene would start
  // frozen.
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  h.frames(2);
  game::BikeModeManager* next = h.current();
  ASSERT_NE(next, nullptr);
  // The old scene has been replaced by now, so m may be compared by address but no longer used.
  EXPECT_NE(next, &m);
  EXPECT_EQ(next->currentLevel, 3);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(game::BikeModeManager::LevelCompleteboolad);
  EXPECT_TRUE(h.sent("Bike3_start"));
}

TEST(BikeNext, AfterTheLastLevelTheDerbyModeFollowsFromItsFirstLevel) {
  // Adds a scene file for the derby mode, which is what follows the last bike level.
  BikeHost h(4096, {.derbyScene = true});
  h.settings().setInt("UnlockedBikeModes", 5);
  game::BikeModeManager& m = h.start(5);
  finish(h);
  EXPECT_EQ(h.key("UnlockedBikeModes"), 5);
  m.NextLevel();
  // The derby's first level is stored as 1, not 0. The load event takes the new number, so it
  // reads Bike1_load and not Bike5_load.
  EXPECT_EQ(h.key("CurrentLevel"), 1);
  EXPECT_EQ(m.currentLevel, 1);
  EXPECT_TRUE(h.sent("Bike1_load"));
  EXPECT_FALSE(h.sent("Bike5_load"));
  h.frames(2);
  EXPECT_EQ(h.activeScene(), "DerbyMode");
}

// With no scene file for what follows the last level, Next changes nothing: the result panel
// stays up on the level just played, so Restart replays it and Next only tries again.
TEST(BikeNext, AMissingNextSceneLeavesTheResultPanelOnTheLevelJustPlayed) {
  // The default content has no derby scene, so there is nothing to load after level 5.
  BikeHost h;
  h.settings().setInt("UnlockedBikeModes", 5);
  game::BikeModeManager& m = h.start(5);
  finish(h);
  ASSERT_TRUE(h.showing(m.MissionCompletePanel));
  // The second press shows that the failed first one left nothing half changed: level, flag, panel
  // and held time must all be the same again.
  for (int press = 1; press <= 2; ++press) {
    m.NextLevel();
    h.frames(2);
    EXPECT_EQ(h.activeScene(), "BikeMode");
    EXPECT_EQ(h.current(), &m) << "press " << press;
    EXPECT_EQ(h.key("CurrentLevel"), 5);
    EXPECT_EQ(m.currentLevel, 5);
    EXPECT_FALSE(h.sent("Bike1_load"));
    EXPECT_FALSE(h.sent("Bike5_load"));
    EXPECT_FALSE(game::BikeModeManager::LevelCompleteboolad);
    EXPECT_TRUE(h.showing(m.MissionCompletePanel));
    EXPECT_FALSE(h.showing(m.loadingScreen));
    EXPECT_TRUE(m.IsAlreadyPaused);
    EXPECT_EQ(h.world().time().timeScale, 0.0);
  }
  // Works from the same panel after the failed presses and releases the held time through a normal
  // reload.
  m.RestartLevel();
  h.frames(2);
  game::BikeModeManager* again = h.current();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, &m);
  EXPECT_EQ(again->currentLevel, 5) << "Restart replays the last level";
  // One start from the boot and one from the restart.
  EXPECT_EQ(h.timesSent("Bike5_start"), 2);
  EXPECT_EQ(h.timesSent("Bike1_start"), 0);
}

TEST(BikeLeaving, ARestartBeforeTheFinishIsReportedAndOneAfterItIsNot) {
  BikeHost h;
  game::BikeModeManager& m = h.start(1);
  m.SkipBtn();
  m.RestartLevel();
  EXPECT_EQ(h.timesSent("Bike1_restart"), 1);
  // The loading screen is up at once, while the old scene still runs until the load is applied.
  EXPECT_TRUE(h.showing(m.loadingScreen));
  h.frames(2);
  game::BikeModeManager& again = *h.current();
  // The helper goes through the host's manager, which still points at the controller of the
  // replaced scene until it is set here.
  h.manager = &again;
  finish(h);
  again.RestartLevel();
  // The count is still 1 from the first restart: replaying a finished level is not reported as
  // giving up.
  EXPECT_EQ(h.timesSent("Bike1_restart"), 1);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_FALSE(again.IsAlreadyPaused);
}

TEST(BikeLeaving, ModeSelectionFlagsTheMenuAndTheCityVolumeLeadsToTheFreeRide) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  // The key tells the menu scene to open on its mode selection, so it has to be stored before the
  // scene changes.
  m.modeSelectionClick();
  EXPECT_EQ(h.key("modeselection"), 1);
  h.frames(2);
  EXPECT_EQ(h.activeScene(), "MainMenu");

  BikeHost city;
  game::BikeModeManager& c = city.start(0);
  c.move_To_New_Scene();
  EXPECT_EQ(city.key("MoveToCity"), 1);
  EXPECT_TRUE(city.showing(c.loadingScreen));
  city.frames(2);
  EXPECT_EQ(city.activeScene(), "Scene Day Bike");
}

// The city cannot come (no file, or a file that does not build and fails as the load is
// applied): the loading screen goes, the ride waits on its pause panel, whose buttons work, and
// the menu is not told the player reached the city.
class BikeCityFails : public ::testing::TestWithParam<bike_test::ContentOptions::City> {};

TEST_P(BikeCityFails, TheRideStaysPausedOnAUsablePanel) {
  bike_test::ContentOptions o;
  o.city = GetParam();
  BikeHost h(4096, o);
  game::BikeModeManager& m = h.start(0);
  m.SkipBtn();
  // Starts from a known 0, so the check below shows that a failed ride to the city leaves the key
  // unset.
  h.settings().setInt("MoveToCity", 0);
  m.move_To_New_Scene();
  // A missing file can be noticed when the load is requested, a broken one only when it is
  // applied, so a few frames are needed to cover both.
  h.frames(3);
  EXPECT_EQ(h.activeScene(), "BikeMode");
  ASSERT_EQ(h.current(), &m);
  EXPECT_FALSE(h.showing(m.loadingScreen));
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(m.IsAlreadyPaused);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_EQ(h.key("MoveToCity"), 0);
  EXPECT_TRUE(h.sent("Bike0_pause"));
  h.advance(1.0);  // nothing comes back later to cover the panel
  EXPECT_FALSE(h.showing(m.loadingScreen));
  m.ResumeButton(panel);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  // Leaving through the panel must work as well: the failed load may not block a later one.
  m.LoadScene("MainMenu");
  h.frames(2);
  EXPECT_EQ(h.activeScene(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(City, BikeCityFails,
                         ::testing::Values(bike_test::ContentOptions::City::Missing,
                                           bike_test::ContentOptions::City::Broken),
                         [](const auto& info) {
                           // Two named outcomes instead of gtest's running index, so a failure
                           // says which kind of city was tried.
                           return std::string(info.param == bike_test::ContentOptions::City::Missing ? "Missing"
                                                                                                     : "Broken");
                         });

TEST(BikePause, PauseHoldsTheGameAndAsksForAnInterstitialResumeLetsItGo) {
  BikeHost h;
  game::BikeModeManager& m = h.start(2);
  m.SkipBtn();
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  m.PauseButton(panel);
  EXPECT_TRUE(h.sent("Bike2_pause"));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  // The loop that keeps hiding the banners must stop here, or it could take away the banners that
  // the pause shows.
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  for (auto& item : m.OptionalItems) EXPECT_FALSE(h.showing(item));
  // Frames keep running while game time stands still, and none of them may set the time scale
  // back.
  h.frames(3);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  m.ResumeButton(panel);
  h.frames(1);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_TRUE(h.sent("Bike2_resume"));
  EXPECT_FALSE(panel->activeSelf());
  // Resuming starts the hiding loop again, so banners do not stay over the ride.
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  for (auto& item : m.OptionalItems) EXPECT_TRUE(h.showing(item));
}

TEST(BikePause, BackFromTheBackgroundKeepsAPausedGameHeld) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  // Going to the background stops time by itself, without the pause panel; coming back restores it
  // because the player had not paused.
  h.world().setApplicationPaused(true);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  // Now the player's own pause comes first. The return from the background must respect it, or the
  // game would run behind the open panel.
  m.PauseButton(h.world().findAnywhere("PausePanel"));
  h.world().setApplicationPaused(true);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
}

TEST(BikeAds, TheMidCourseAdNeedsAtLeast1024MegabytesAndComesTwoSecondsLater) {
  struct Case {
    int memory;
    bool ad;
  };
  // This limit includes 1024 itself, unlike the one for the level-load ad, which starts at 1025.
  for (Case c : {Case{1023, false}, Case{1024, true}}) {
    BikeHost h(c.memory);
    game::BikeModeManager& m = h.start(0);
    m.ShowingAdsAfter3SecMsg();
    EXPECT_EQ(h.showing(m.ShowAdAfter3Sec), c.ad) << c.memory;
    // 1.9 seconds is just short of the delay and the next step reaches 2.1, so the request must
    // fall in between.
    h.advance(1.9);
    EXPECT_EQ(h.key("LoadAdCallDB"), 0) << c.memory;
    h.advance(0.2);
    EXPECT_EQ(h.key("LoadAdCallDB"), c.ad ? 1 : 0) << c.memory;
    // The announcement is gone in both cases: it was never shown on the small device and is taken
    // down on the other.
    EXPECT_FALSE(h.showing(m.ShowAdAfter3Sec));
  }
}

TEST(BikeAds, TheLevelLoadAdNeedsMoreThan1024MegabytesAndClearsItsFlagAnyway) {
  struct Case {
    int memory;
    int flag;
  };
  // Exactly 1024 MB is still too little here; the request needs one megabyte more.
  for (Case c : {Case{1024, 0}, Case{1025, 1}}) {
    BikeHost h(c.memory);
    // Set before the scene starts, as the scene that led here would leave it.
    game::LevelLoadAd::LoadAdBool = true;
    h.start(0);
    // The checks at 0.9 and 1.1 seconds enclose the one-second delay.
    h.advance(0.9);
    EXPECT_EQ(h.key("LoadAdCallDB"), 0);
    h.advance(0.2);
    EXPECT_EQ(h.key("LoadAdCallDB"), c.flag) << c.memory;
    // Cleared even where no ad was requested, so the flag cannot carry over to a later level.
    EXPECT_FALSE(game::LevelLoadAd::LoadAdBool);
  }
}

TEST(BikeAds, LevelFailAsksForTheFailedInterstitialFromLevelTwoOn) {
  for (int level : {1, 2}) {
    BikeHost h;
    // Level 1 is the last one whose failure asks for no ad, level 2 the first that does.
    h.start(level).LevelFail();
    EXPECT_EQ(h.key("LvlFailedAdCallDB"), level >= 2 ? 1 : 0) << level;
  }
}

TEST(BikeAds, TheRewardedVideoComesBackAsARespawnOrAsTheNoVideoPanel) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  // Leftovers of other reward requests. They must be off once this video is asked for, or its
  // reward could be credited to the wrong purpose.
  game::RewardOccasion::CarBuyRewardAd = true;
  game::RewardOccasion::Extra_Fuel_Video = true;
  m.ExtraTimeBTN();
  EXPECT_EQ(h.key("RewardAdCallDB"), 1);
  EXPECT_FALSE(game::RewardOccasion::CarBuyRewardAd);
  EXPECT_FALSE(game::RewardOccasion::Extra_Fuel_Video);

  m.ShowRewardAd();
  EXPECT_TRUE(h.showing(m.RewardAdPanel));
  // Set by hand instead of riding: a respawn goes to the point before the counter, here point 1.
  h.rider().counter = 2;  // points 0 and 1 reached
  h.placeBike({bike_test::courseX(0) + 5.0f, 0.05f, 30.0f});
  // The answer arrives through the store: 1 means the video was watched, 2 that there was none.
  // The controller picks it up in its next frame and resets it to 0, so each answer counts once.
  h.settings().setInt("RewardWacthed", 1);
  h.frames(1);
  EXPECT_EQ(h.key("RewardWacthed"), 0);
  EXPECT_FALSE(h.showing(m.RewardAdPanel));
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), h.point(1)), 0.0f, 0.3f);

  m.ShowRewardAd();
  h.settings().setInt("RewardWacthed", 2);
  h.frames(1);
  EXPECT_EQ(h.key("RewardWacthed"), 0);
  // Without a video the player gets the explanation panel instead of a respawn.
  EXPECT_TRUE(h.showing(m.noRewardPanel));
  EXPECT_FALSE(h.showing(m.RewardAdPanel));
}

TEST(BikeAds, TheNextBikeSceneAsksForTheLevelCompleteInterstitialOnce) {
  BikeHost h;
  // Stands for the flag that Next sets in the scene before.
  game::BikeModeManager::LevelCompleteboolad = true;
  h.start(0);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(game::BikeModeManager::LevelCompleteboolad);
}

TEST(BikeButtons, PanelsOpenAndCloseAndTheOwnAdLeaves) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  m.ActivatePanel(panel);
  EXPECT_TRUE(panel->activeSelf());
  m.DeactivatePanel(panel);
  EXPECT_FALSE(panel->activeSelf());
  // A button without a panel assigned passes null, and the call has to accept that.
  m.ActivatePanel(nullptr);
  EXPECT_TRUE(h.showing(m.ownAd));
  m.ownadCloseClick();
  EXPECT_FALSE(h.showing(m.ownAd));
  const bool angle = m.camAngle;
  m.camAngleChange();  // no car chase camera in a bike scene: only the flag flips
  EXPECT_NE(m.camAngle, angle);
}

namespace {

// The top banner of an ad controller that lives across scenes, as the splash leaves it.
engine::AdsClient::Banner& topBanner(BikeHost& h, game::AdsCallerManager& ads) {
  ads.InitBanner();
  EXPECT_TRUE(ads.bannerView) << "no banner in this host";
  // A frame for the new banner to load. The reference returned is valid as long as the controller
  // keeps this banner.
  h.frames(1);
  return *ads.bannerView;
}

}  // namespace

TEST(BikeBanners, TheCompletePanelShowsTheBannersUnlessTheRateUsPanelComesUp) {
  struct Case {
    int rated;
    bool rateUsShown, bannerShown;
  };
  // With five completions stored, this finish is the sixth. An unrated game shows the rate-us
  // panel and keeps the banner away, a rated one shows the banner.
  for (Case c : {Case{0, true, false}, Case{1, false, true}}) {
    BikeHost h;
    // Placed in the kept scene before the level boots, so that it survives the scene load and the
    // bike controller finds it at its start.
    auto& ads = h.world().createObject("AdsManager", &h.world().keptScene()).addComponent<game::AdsCallerManager>();
    h.settings().setInt("rateus", 5);
    h.settings().setInt("rateusdone", c.rated);
    game::BikeModeManager& m = h.start(0);
    ASSERT_EQ(m.AdCallerScriptComboObj.get(), &ads);
    engine::AdsClient::Banner& banner = topBanner(h, ads);
    // The banner comes up visible, so time has to pass for the hiding loop to take it down before
    // the finish.
    h.advance(3.1);  // the hiding loop has had its turn
    EXPECT_FALSE(banner.visible());
    finish(h);
    EXPECT_EQ(h.showing(m.rateUs), c.rateUsShown) << c.rated;
    EXPECT_EQ(banner.visible(), c.bannerShown) << c.rated;
  }
}

TEST(BikeBanners, PauseShowsTheBannersAndResumeHidesThem) {
  BikeHost h;
  auto& ads = h.world().createObject("AdsManager", &h.world().keptScene()).addComponent<game::AdsCallerManager>();
  game::BikeModeManager& m = h.start(0);
  engine::AdsClient::Banner& banner = topBanner(h, ads);
  m.SkipBtn();
  h.advance(3.1);
  EXPECT_FALSE(banner.visible());
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  m.PauseButton(panel);
  // No frame runs between the button and the check: the pause itself shows the banner.
  EXPECT_TRUE(banner.visible());
  h.advance(4.0);  // held: the hiding loop is stopped and the clock stands
  EXPECT_TRUE(banner.visible());
  m.ResumeButton(panel);
  // Resume hides the banner within the call and does not leave it to the loop's next turn.
  EXPECT_FALSE(banner.visible());
}

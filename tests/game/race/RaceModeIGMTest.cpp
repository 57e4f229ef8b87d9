// The race level controller: first-entry reload, set-up, start lights, countdown, finish, reward, chain, pause.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"
#include "game/presentation/RandomSkyScript.h"
#include "tests/game/race/RaceTestHost.h"
#include "tests/support/LevelPastTheIntro.h"
#include "tests/support/PauseChecks.h"
#include "tests/support/StoredChoiceCase.h"

using race_test::RaceHost;

// Everything here stays in its own namespace: other test files have case structs of the same names.
namespace race_igm_test {

namespace {

// Drives the race controller through a scripted host, from entering the scene to leaving it, and
// checks its fields, the objects it shows, the stored keys and the event names it sends. Tests
// store settings before start(), because the controller reads them as the scene begins. start()
// leaves the intro running, while tests built on playing() rely on a countdown that is already on.
// Static flags such as restartFirstTime and LevelCompleteboolad outlive a scene load, so they
// carry requests from one controller instance to the next. Pointers to a replaced controller are
// compared by address only.
constexpr glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
constexpr glm::vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Index 2 is the z axis, the one the grid hold is checked on. A true result says nothing about x
// and y.
bool zFrozen(engine::RigidBody& body) { return body.constraints.freezePosition[2]; }

// Stricter than negating zFrozen: a released car must have all three axes free, so a release that
// cleared z but left x or y frozen would still be caught.
bool anyPositionFrozen(engine::RigidBody& body) {
  const auto& f = body.constraints.freezePosition;
  return f[0] || f[1] || f[2];
}

// Collects the sprite names in the order of m.Lights, so that one comparison covers the whole
// pattern, including which lamp changed.
std::vector<std::string> lightSprites(game::RaceModeIGM& m) {
  std::vector<std::string> out;
  for (auto& l : m.Lights) out.push_back(l->sprite);
  return out;
}

// This is not the opposite of optionalItemsHidden: with some items on and others off, both return
// false. Tests therefore ask for the exact state they expect instead of negating the other helper.
bool optionalItemsShown(game::RaceModeIGM& m) {
  for (auto& item : m.OptionalItems)
    if (!item->activeSelf()) return false;
  return true;
}

// Reads each item's own active flag, not that of its parents. An empty list counts as hidden, and
// as shown too.
bool optionalItemsHidden(game::RaceModeIGM& m) {
  for (auto& item : m.OptionalItems)
    if (item->activeSelf()) return false;
  return true;
}

using RaceLevel = testing_support::LevelPastTheIntro<RaceHost>;

}  // namespace

// --- Entering the scene ---------------------------------------------------------------------------

TEST(RaceFirstEntry, TheFirstEntryOfARunReloadsTheSceneOnceAndLoadsOneNavigationScene) {
  RaceHost h;
  // Set after the host exists and before the boot, so the first controller finds it true when it
  // starts. That controller clears it, which is what keeps the second instance from reloading
  // again.
  game::RaceModeIGM::restartFirstTime = true;
  h.boot(1);
  game::RaceModeIGM* first = h.current();
  h.frames(1);  // the first instance starts, asks for the reload, and is replaced
  EXPECT_FALSE(game::RaceModeIGM::restartFirstTime);
  game::RaceModeIGM* second = h.current();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  h.frames(5);
  EXPECT_EQ(h.current(), second) << "reloaded a second time";
  EXPECT_EQ(h.world().findObjectsOfType<game::RaceModeIGM>().size(), 1u);
  EXPECT_TRUE(second->Player);
  const auto names = h.sceneNames();
  // Exactly one, because both controller instances pass through the start of level 1. A navigation
  // scene left over from the first would make this two.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Level1NavMeshNew"), 1);
  EXPECT_EQ(h.world().findObjectsOfType<engine::CarController>().size(), 2u) << "one player and one opponent";

  // A restart later in the run reloads only because it was asked to.
  second->RestartLevel();
  h.frames(1);
  game::RaceModeIGM* third = h.current();
  EXPECT_NE(third, second);
  h.frames(5);
  EXPECT_EQ(h.current(), third);
  const auto after = h.sceneNames();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Level1NavMeshNew"), 1);
}

struct NavCase {
  int level;
  const char* loaded;  // "" for none
};

class RaceNavigationScene : public ::testing::TestWithParam<NavCase> {};

TEST_P(RaceNavigationScene, ByLevelNumber) {
  const NavCase c = GetParam();
  RaceHost h;
  h.start(c.level);
  EXPECT_EQ(game::RaceModeIGM::navigationScene(c.level), c.loaded);
  // The race scene itself is filtered out, so what remains is what the controller loaded beside
  // it. Comparing the whole list also catches a second, unexpected scene.
  std::vector<std::string> extra;
  for (const auto& name : h.sceneNames())
    if (name != "SecondMode") extra.push_back(name);
  if (*c.loaded)
    EXPECT_EQ(extra, std::vector<std::string>{c.loaded});
  else
    EXPECT_TRUE(extra.empty()) << extra.front();
}

// Level 1 uses a name of its own, levels 2 and 3 have no navigation scene, and from level 4 on the
// name is built from the number, as 4 gives "Level4NavMesh".
INSTANTIATE_TEST_SUITE_P(Levels, RaceNavigationScene,
                         ::testing::Values(NavCase{1, "Level1NavMeshNew"}, NavCase{2, ""}, NavCase{3, ""},
                                           NavCase{4, "Level4NavMesh"}, NavCase{7, "Level7NavMesh"}));

TEST(RaceNavigation, AMissingNavigationSceneIsLoggedAndTheRaceGoesOn) {
  RaceHost h;
  game::RaceModeIGM& m = h.start(5);  // the content has no "Level5NavMesh"
  EXPECT_NE(h.world().lastLoadError().find("Level5NavMesh"), std::string::npos);
  EXPECT_EQ(h.sceneNames(), std::vector<std::string>{"SecondMode"});
  ASSERT_TRUE(m.Player);
  EXPECT_EQ(m.AICar.size(), 3u);
  // The grid is released at 10.5 s of game time, so 10.6 is just past it. The failed load must not
  // stop the start sequence from getting there.
  h.untilGameTime(10.6);
  EXPECT_FALSE(anyPositionFrozen(h.body(m.Player)));
}

TEST_F(RaceLevel, SetsUpTheLevelTheGridAndTheIntroCamera) {
  game::RaceModeIGM& m = h.start(3, 1);
  game::LevelDataRaceModeScript* level = m.level();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(m.currentLevel, 3);
  EXPECT_TRUE(level->gameObject().activeSelf());
  EXPECT_FALSE(m.LevlesScript[2]->gameObject().activeSelf());
  EXPECT_EQ(m.timer, level->LevelTimer);
  EXPECT_EQ(m.levelCount(), 7);
  // The player's car of the chosen vehicle, on the first grid slot, held along z.
  ASSERT_TRUE(m.Player);
  EXPECT_EQ(m.Player->name(), "TestCar1");
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), level->spawnPoint[0]->transform().position()), 0.0f,
              0.3f);
  EXPECT_EQ(m.spawnPoint.get(), level->spawnPoint[0].get());
  EXPECT_TRUE(zFrozen(h.body(m.Player)));
  EXPECT_EQ(m.chaseCamera->target.get(), m.Player.get());
  // One opponent per remaining slot, each on its own route.
  ASSERT_EQ(m.AICar.size(), 3u);
  // Slot 0 belongs to the player, so opponent i stands on spawnPoint[i + 1] but drives
  // waypoints[i]. With three opponents that means slots 1 to 3 and routes 0 to 2; the two lists
  // differ in length by one.
  for (size_t i = 0; i < m.AICar.size(); ++i) {
    engine::GameObject* ai = m.AICar[i].get();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->name(), "Opponent" + std::to_string(i));
    EXPECT_NEAR(glm::distance(ai->transform().position(), level->spawnPoint[i + 1]->transform().position()), 0.0f,
                0.3f);
    EXPECT_EQ(ai->getComponent<engine::AIDriver>()->route.get(), level->waypoints[i].get());
    EXPECT_TRUE(zFrozen(h.body(m.AICar[i])));
  }
  // Player and opponents drive through each other.
  EXPECT_TRUE(engine::PhysicsWorld::of(h.world())->layersIgnored(8, 10));
  // The intro: the chase camera hidden on its mount, looking down 35 degrees, not following.
  engine::GameObject& cam = m.chaseCamera->gameObject();
  EXPECT_FALSE(cam.activeSelf());
  EXPECT_EQ(cam.parent(), level->CameraPosition.get());
  EXPECT_NEAR(glm::distance(cam.transform().localPosition(), glm::vec3(0.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(cam.transform().localEulerAngles().x, 35.0f, 1e-3f);
  EXPECT_FALSE(m.chaseCamera->following);
  // Panels and cameras as a race begins.
  EXPECT_TRUE(optionalItemsHidden(m));
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  EXPECT_FALSE(h.showing(m.BackCam));
  EXPECT_FALSE(h.showing(m.LevelFinishCam));
  EXPECT_TRUE(h.sent("race3_start"));
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_FALSE(m.SkipButton->getComponent<engine::AttentionAnimation>()->enabled());
}

TEST(RaceStart, TheSkipButtonPulsesOnTheFirstLevelOnly) {
  for (int level : {1, 2}) {
    RaceHost h;
    game::RaceModeIGM& m = h.start(level);
    EXPECT_EQ(m.SkipButton->getComponent<engine::AttentionAnimation>()->enabled(), level == 1) << level;
  }
}

// Level 3 is the control: it does not begin closer than 3 m. Whatever the starting distance, four
// seconds are enough for the camera to settle at 8.5 on all three levels.
TEST(RaceStart, LevelsFourAndFiveStartTheCameraCloseAndEaseItOut) {
  for (int level : {3, 4, 5}) {
    RaceHost h;
    game::RaceModeIGM& m = h.start(level);
    const bool close = level == 4 || level == 5;
    EXPECT_EQ(m.chaseCamera->GetFollowDistance() < 3.0f, close) << level;
    h.advance(4.0);
    EXPECT_NEAR(m.chaseCamera->GetFollowDistance(), 8.5f, 0.05f) << level;
  }
}

TEST(RaceStart, MissingLevelDataIsLoggedAndNothingIsSpawned) {
  // Levels count from 1, so entry 0 of the table is unused. Entry 2 is null as well, which makes
  // level 2 a valid number with no data behind it, unlike a number outside the table.
  RaceHost h(4096, {.levels = 3, .fields = {{"LevlesScript", {nullptr, "@Level1", nullptr, "@Level3"}}}});
  game::RaceModeIGM& m = h.start(2);  // a level of the table without its data
  EXPECT_EQ(m.level(), nullptr);
  EXPECT_FALSE(m.Player);
  EXPECT_TRUE(m.AICar.empty());
  h.advance(12.0);  // the lights still run, with nothing to release
  EXPECT_EQ(lightSprites(m), std::vector<std::string>(4, "LightGreen"));
}

// A stored level or vehicle that does not exist plays the first level or the first free vehicle
// instead of a race without a car, and the stored progress stays as it was.
using testing_support::StoredChoiceCase;

class RaceStoredChoice : public ::testing::TestWithParam<StoredChoiceCase> {};

TEST_P(RaceStoredChoice, OutOfRangeFallsBackToWhatThePlayerOwns) {
  const StoredChoiceCase c = GetParam();
  RaceHost h;
  // Stored before the start so the later check can show that falling back to another level or
  // vehicle does not overwrite the player's progress: it must still be 5 afterwards.
  h.settings().setInt("UnlockedRaceLevels", 5);
  game::RaceModeIGM& m = h.start(c.level, c.vehicle);
  EXPECT_EQ(m.currentLevel, c.playedLevel);
  ASSERT_NE(m.level(), nullptr);
  EXPECT_TRUE(m.level()->gameObject().activeSelf());
  ASSERT_TRUE(m.Player);
  EXPECT_EQ(m.Player->name(), "TestCar" + std::to_string(c.spawned));
  EXPECT_EQ(m.AICar.size(), static_cast<size_t>(race_test::opponentsOf(c.playedLevel)));
  testing_support::expectStoredAfterFallback(h, c, "UnlockedRaceLevels", 5);
  EXPECT_TRUE(h.sent("race" + std::to_string(c.playedLevel) + "_start"));
}

INSTANTIATE_TEST_SUITE_P(Stored, RaceStoredChoice, testing_support::outOfRangeChoices(1, 3),
                         testing_support::storedChoiceName);

struct SoundCase {
  int stored;
  float music, buttons;
};

class RaceSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(RaceSound, TheStoredSwitchSetsTheVolumesOrLeavesTheScenes) {
  const SoundCase c = GetParam();
  RaceHost h;
  h.settings().setInt("SoundControl", c.stored);
  game::RaceModeIGM& m = h.start(1);
  EXPECT_EQ(m.BackGroundMusic->volume, c.music);
  EXPECT_EQ(m.ButtonClickSound->volume, c.buttons);
  EXPECT_EQ(m.ButtonBackSound->volume, c.buttons);
  // The switch works on the individual sources. The mixer's global volume stays at 1 even when the
  // sound is off, because pausing uses that one to mute and restore the game.
  EXPECT_EQ(h.world().service<engine::AudioMixer>()->globalVolume(), 1.0f);
}

// Stored 1 gives music 0.5 and buttons 1, stored 0 silences both. 4 is neither value, so no volume
// is written and the sources keep the 0.25 they have in the scene.
INSTANTIATE_TEST_SUITE_P(Switch, RaceSound,
                         ::testing::Values(SoundCase{1, 0.5f, 1.0f}, SoundCase{0, 0.0f, 0.0f},
                                           SoundCase{4, 0.25f, 0.25f}));

TEST(RaceControls, TheStoredChoiceSetsTheSteeringAndTheWheelComesWithTheButtons) {
  struct Case {
    int stored;
    bool wheel, tilt;
  };
  // 1 selects the wheel and 2 the tilt; 0 and 5 select neither. Tilt is active from the start, but
  // the wheel only steers once SkipBtn shows the optional items it belongs to, so wheelSteering is
  // read before and after that call.
  for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}, Case{5, false, false}}) {
    RaceHost h;
    h.settings().setInt("Controls", c.stored);
    game::RaceModeIGM& m = h.start(1);
    engine::SteeringSettings& s = engine::SteeringSettings::of(h.world());
    EXPECT_EQ(m.useSteeringWheel, c.wheel) << c.stored;
    EXPECT_FALSE(s.wheelSteering()) << "the wheel is hidden with the optional items";
    EXPECT_EQ(s.tiltSteering(), c.tilt) << c.stored;
    m.SkipBtn();
    EXPECT_EQ(s.wheelSteering(), c.wheel) << c.stored;
  }
}

TEST(RaceLoadAds, TheFirstLevelAfterLaunchAsksForAnInterstitialOnBigDevicesOnly) {
  // The two sizes sit on either side of the limit: 2048 does not ask and 2049 does. The request
  // comes about one second in, between the checks at 0.9 and 1.1 s. The static flag is used up on
  // both devices, so a small one does not carry it into a later level.
  for (int memory : {2048, 2049}) {
    RaceHost h(memory);
    game::LevelLoadAd::LoadAdBool = true;
    h.start(1);
    h.advance(0.9);
    EXPECT_EQ(h.key("LoadAdCallDB"), 0) << memory;
    EXPECT_TRUE(game::LevelLoadAd::LoadAdBool);
    h.advance(0.2);
    EXPECT_EQ(h.key("LoadAdCallDB"), memory > 2048 ? 1 : 0) << memory;
    EXPECT_FALSE(game::LevelLoadAd::LoadAdBool);
  }
}

// --- Start lights ----------------------------------------------------------------------------------

TEST_F(RaceLevel, TheLightsTurnRedOneByOneThenAllGreenAndReleaseTheGridAtTenAndAHalfSeconds) {
  // The checks sample just before or after each change: the intro camera gives way at 6 s, lamps
  // one to three have turned red by 10.4 s, and all turn green at 10.5 s. The fourth lamp is still
  // off at 10.4, so it is not seen red. The panel slides away afterwards and is switched off only
  // later, which is why it is still active at 11.6.
  game::RaceModeIGM& m = h.start(2);
  const std::string off = "LightOff", red = "LightRed", green = "LightGreen";
  engine::GameObject* intro = h.world().findAnywhere("CameraObject");
  engine::SlideAnimation& panel = *m.LightsPanel;
  h.untilGameTime(5.9);
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_FALSE(m.chaseCamera->gameObject().activeSelf());
  EXPECT_FALSE(panel.gameObject().activeSelf());
  h.untilGameTime(6.1);
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_EQ(m.CameraObject.get(), intro);
  EXPECT_TRUE(m.chaseCamera->gameObject().activeSelf());
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_EQ(lightSprites(m), (std::vector<std::string>{off, off, off, off}));
  h.untilGameTime(7.6);
  EXPECT_EQ(lightSprites(m), (std::vector<std::string>{red, off, off, off}));
  h.untilGameTime(8.6);
  EXPECT_EQ(lightSprites(m), (std::vector<std::string>{red, red, off, off}));
  h.untilGameTime(10.4);
  EXPECT_EQ(lightSprites(m), (std::vector<std::string>{red, red, red, off}));
  EXPECT_TRUE(zFrozen(h.body(m.Player)));
  for (auto& ai : m.AICar) EXPECT_TRUE(zFrozen(h.body(ai)));
  EXPECT_TRUE(optionalItemsHidden(m));
  h.untilGameTime(10.6);
  EXPECT_EQ(lightSprites(m), (std::vector<std::string>{green, green, green, green}));
  EXPECT_FALSE(anyPositionFrozen(h.body(m.Player)));
  for (auto& ai : m.AICar) EXPECT_FALSE(anyPositionFrozen(h.body(ai)));
  EXPECT_TRUE(optionalItemsShown(m));
  EXPECT_TRUE(panel.SlideDown);
  h.untilGameTime(11.6);
  EXPECT_FALSE(panel.SlideDown);
  EXPECT_TRUE(panel.gameObject().activeSelf());
  h.untilGameTime(12.8);
  EXPECT_FALSE(panel.gameObject().activeSelf());
}

TEST_F(RaceLevel, PausingHoldsTheLights) {
  game::RaceModeIGM& m = h.start(1);
  h.untilGameTime(9.0);
  m.PauseButton(h.world().findAnywhere("PausePanel"));
  // Five seconds pass for the host but not for the game. The pause began at 9.0 s, 1.5 s before
  // green, so the 1.6 s after resuming reach 10.6 and the last lamp turns. Had the lights run on
  // during the pause, the car would already be free.
  h.advance(5.0);
  EXPECT_TRUE(zFrozen(h.body(m.Player)));
  EXPECT_EQ(m.Lights[3]->sprite, "LightOff");
  m.ResumeButton(h.world().findAnywhere("PausePanel"));
  h.advance(1.6);
  EXPECT_EQ(m.Lights[3]->sprite, "LightGreen");
}

// --- Intro skip and the countdown -------------------------------------------------------------------

TEST_F(RaceLevel, TheTimerStandsStillUntilTheIntroIsSkipped) {
  game::RaceModeIGM& m = h.start(1);
  const float limit = m.level()->LevelTimer;
  // Twelve seconds go past the green lights, yet the full limit remains: in this scene the lights
  // release the cars but do not start the countdown. SkipBtn does.
  h.advance(12.0);
  EXPECT_EQ(m.timer, limit);
  m.SkipBtn();
  EXPECT_TRUE(m.useTimer);
  // SkipBtn takes the chase camera off its intro mount, turns following on and switches the mount
  // off. The camera must no longer be a child of the mount once that object is inactive.
  EXPECT_EQ(m.chaseCamera->gameObject().parent(), nullptr);
  EXPECT_TRUE(m.chaseCamera->following);
  EXPECT_FALSE(h.showing(m.SkipButton));
  EXPECT_FALSE(m.level()->CameraPosition->activeSelf());
  EXPECT_TRUE(optionalItemsShown(m));
  h.advance(1.5);
  EXPECT_NEAR(m.timer, limit - 1.5f, 0.05f);
  EXPECT_EQ(m.TimeShow->text, "01:29");
}

TEST(RaceTimer, ASceneThatStartsWithTheTimerOnCountsFromTheStart) {
  race_test::ContentOptions content;
  // The scene data turns the timer on, so the countdown runs during the intro without a call to
  // SkipBtn.
  content.fields = {{"useTimer", true}};
  RaceHost h(4096, content);
  game::RaceModeIGM& m = h.start(1);
  const float limit = m.level()->LevelTimer;
  h.advance(3.0);
  EXPECT_NEAR(m.timer, limit - 3.0f, 0.05f);
}

struct ColourCase {
  float left;  // seconds left after the frame
  const char* text;
  glm::vec4 colour;
};

class RaceTimerColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RaceTimerColour, RedBelowFifteenSecondsGreenOtherwise) {
  const ColourCase c = GetParam();
  RaceHost h;
  game::RaceModeIGM& m = h.start(1);
  m.SkipBtn();
  // White is neither expected colour, so the value found afterwards must have been written by the
  // frame under test.
  m.TimeShow->color = glm::vec4(1.0f);
  // One frame's time is added because the frame takes it off again before the text is set. The
  // clock then shows c.left itself, and cases near a boundary do not shift with the frame length.
  m.timer = c.left + static_cast<float>(h.host.options().frameDt);
  h.frames(1);
  EXPECT_NEAR(m.timer, c.left, 1e-4f);
  EXPECT_EQ(m.TimeShow->text, c.text);
  EXPECT_EQ(m.TimeShow->color, c.colour);
}

// The text drops fractions: 14.5 reads 00:14 and 0.5 reads 00:00 with time still left. The colour
// follows the total time, not the seconds shown, so 74.5 reads 01:14 and is green although 14 is
// below fifteen.
INSTANTIATE_TEST_SUITE_P(Clock, RaceTimerColour,
                         ::testing::Values(ColourCase{14.5f, "00:14", kRed}, ColourCase{15.5f, "00:15", kGreen},
                                           ColourCase{0.5f, "00:00", kRed}, ColourCase{74.5f, "01:14", kGreen},
                                           ColourCase{119.9f, "01:59", kGreen}));

TEST_F(RaceLevel, TimeOverFreezesTheCarAndShowsItsPanel) {
  game::RaceModeIGM& m = playing(2);
  // Waits until the grid has been released, so the kinematic body checked below comes from the
  // time running out and not from the hold at the start. The timer is then cut to 0.05 s to expire
  // within a few frames.
  h.advance(11.0);
  m.timer = 0.05f;
  h.advance(0.2);
  EXPECT_TRUE(h.showing(m.timeFinishedPanel));
  EXPECT_FALSE(m.useTimer);
  EXPECT_TRUE(h.body(m.Player).kinematic());
  EXPECT_TRUE(optionalItemsHidden(m));
  EXPECT_TRUE(h.sent("race2_time"));
  EXPECT_EQ(h.timesSent("race2_time"), 1);
  EXPECT_EQ(m.TimeShow->text, "00:00");
}

// --- Finish, reward and unlock ------------------------------------------------------------------------

struct RewardCase {
  int level;
  // The value of UnlockedRaceLevels before the race; unlockedAfter is what must be stored once the
  // race is won.
  int storedUnlocked;
  int points;
  int unlockedAfter;
};

class RaceReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RaceReward, AWinPaysByLevelAndOpensTheNextLevelOnlyUpwards) {
  const RewardCase c = GetParam();
  RaceHost h;
  h.settings().setInt("TotalPoints", 700);
  h.settings().setInt("UnlockedRaceLevels", c.storedUnlocked);
  game::RaceModeIGM& m = h.start(c.level);
  m.SkipBtn();
  h.advance(11.0);
  // The argument 0 means no car has finished ahead, which makes this a win. Points, events and the
  // unlocked level are all settled at the crossing, before the panel appears.
  h.playerCrosses(0);
  EXPECT_FALSE(h.car(m.Player).drivingEnabled());
  EXPECT_TRUE(m.GameFinished);
  EXPECT_FALSE(m.useTimer);
  EXPECT_TRUE(h.sent("race" + std::to_string(c.level) + "_clear_overall"));
  EXPECT_EQ(h.key("TotalPoints"), 700 + c.points);
  EXPECT_EQ(m.TotalPoints->text, std::to_string(700 + c.points));
  EXPECT_EQ(m.currentPoints->text, std::to_string(c.points));
  EXPECT_EQ(h.key("UnlockedRaceLevels"), c.unlockedAfter);
  // Slow motion on the finish camera, then the panel with the clock stopped.
  EXPECT_EQ(h.world().time().timeScale, 0.3);
  EXPECT_TRUE(h.showing(m.LevelFinishCam));
  EXPECT_FALSE(m.chaseCamera->gameObject().activeSelf());
  EXPECT_TRUE(optionalItemsHidden(m));
  EXPECT_FALSE(h.showing(m.controlButtons));
  EXPECT_FALSE(h.showing(m.MissionCompletePanel));
  // The wait is measured on the game clock because slow motion is on: at a scale of 0.3, one game
  // second takes about 3.3 s of host time. The two checks, at 0.95 and 1.05, place the panel at
  // one game second after the crossing.
  const double crossed = h.world().time().time;
  h.advanceUntil([&] { return h.world().time().time >= crossed + 0.95; }, 5.0);
  EXPECT_FALSE(h.showing(m.MissionCompletePanel));
  h.advanceUntil([&] { return h.world().time().time >= crossed + 1.05; }, 5.0);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  EXPECT_TRUE(m.IsAlreadyPaused);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  // Rolling over the line again pays nothing more.
  h.playerCrosses(0);
  EXPECT_EQ(h.key("TotalPoints"), 700 + c.points);
  EXPECT_EQ(h.timesSent("race" + std::to_string(c.level) + "_clear_overall"), 1);
}

// Levels 1 to 3 pay 100, and 4 and 7 pay 400. A win opens the next level only if that raises the
// stored value: 3 becomes 4 on level 3, but 6 stays 6 on level 2. The last level has nothing to
// open, so even a stored 0 is left alone.
INSTANTIATE_TEST_SUITE_P(Levels, RaceReward,
                         ::testing::Values(RewardCase{1, 0, 100, 2}, RewardCase{3, 3, 100, 4}, RewardCase{4, 4, 400, 5},
                                           RewardCase{2, 6, 100, 6}, RewardCase{7, 7, 400, 7},
                                           RewardCase{7, 0, 400, 0}));

TEST(RaceReward, ANearlyFullTotalSaturates) {
  RaceHost h;
  // Level 4 pays 400, and 2147483600 + 400 would pass the largest 32-bit int. The total stops at
  // 2147483647 instead of wrapping to a negative number.
  h.settings().setInt("TotalPoints", 2147483600);
  game::RaceModeIGM& m = h.start(4);
  m.SkipBtn();
  h.advance(11.0);
  h.playerCrosses(0);
  EXPECT_EQ(h.key("TotalPoints"), 2147483647);
  EXPECT_EQ(m.TotalPoints->text, "2147483647");
}

TEST(RaceModeDialogue, TheBikeModeDialogueComesWithTheFirstWinAboveLevelFive) {
  struct Case {
    int level;
    int stored;
    bool dialogue;
    int after;
  };
  // Level 5 is just below the threshold and leaves the key at 0. Level 6 shows the dialogue and
  // stores 1, and that stored 1 then keeps it hidden on later wins, on level 7 too.
  for (const Case c : {Case{5, 0, false, 0}, Case{6, 0, true, 1}, Case{6, 1, false, 1}, Case{7, 1, false, 1}}) {
    RaceHost h;
    h.settings().setInt("modelockbike", c.stored);
    game::RaceModeIGM& m = h.start(c.level);
    m.ShowLevelComplete();
    EXPECT_EQ(h.showing(m.modeDialogue), c.dialogue) << c.level << " " << c.stored;
    EXPECT_EQ(h.key("modelockbike"), c.after) << c.level << " " << c.stored;
  }
}

TEST_F(RaceLevel, AnOpponentFirstLosesTheRaceWithoutPointsAndTheCountdownRunsOnIntoTimeOver) {
  h.settings().setInt("TotalPoints", 700);
  game::RaceModeIGM& m = playing(2);
  h.advance(11.0);
  // An opponent crossing first stops only that opponent. Nothing is lost for the player yet: no
  // panel, no ad request, and the other opponent keeps driving. The loss is declared when the
  // player crosses with one car ahead.
  m.CheckPosition(0, 1, m.AICar[0].get());
  EXPECT_FALSE(h.car(m.AICar[0]).drivingEnabled());
  EXPECT_TRUE(h.car(m.AICar[1]).drivingEnabled());
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  EXPECT_TRUE(optionalItemsShown(m));
  EXPECT_EQ(h.key("LvlFailedAdCallDB"), 0);

  h.playerCrosses(1);
  EXPECT_FALSE(h.car(m.Player).drivingEnabled());
  EXPECT_EQ(m.LevelFailInfo->text, "Opponent Wins...");
  EXPECT_TRUE(h.showing(m.MissionFailPanel));
  EXPECT_TRUE(optionalItemsHidden(m));
  EXPECT_FALSE(h.showing(m.controlButtons));
  EXPECT_TRUE(h.sent("race2_fail_overall"));
  EXPECT_EQ(h.key("LvlFailedAdCallDB"), 1);
  EXPECT_TRUE(h.showing(m.randomscript->loadingAd));
  EXPECT_EQ(h.key("TotalPoints"), 700);
  EXPECT_FALSE(h.sent("race2_clear_overall"));
  // A lost race does not set GameFinished and does not stop the timer or the clock. That is why
  // the countdown can still run out below and bring up the time-over panel after the fail panel.
  EXPECT_FALSE(m.GameFinished);
  EXPECT_TRUE(m.useTimer);
  EXPECT_EQ(h.world().time().timeScale, 1.0);

  // Crossing again changes nothing.
  h.playerCrosses(2);
  EXPECT_EQ(h.timesSent("race2_fail_overall"), 1);

  const float left = m.timer;
  h.advance(1.0);
  EXPECT_NEAR(m.timer, left - 1.0f, 0.05f);
  m.timer = 0.1f;
  h.advance(0.3);
  EXPECT_TRUE(h.showing(m.timeFinishedPanel));
  EXPECT_TRUE(h.sent("race2_time"));
  EXPECT_EQ(h.key("TotalPoints"), 700);
}

TEST_F(RaceLevel, LevelFinishedSendsTheFirstAttemptOnceMovesTheCameraAndCompletesThreeSecondsLater) {
  h.settings().setInt("TotalPoints", 0);
  game::RaceModeIGM& m = playing(3);
  h.advance(11.0);
  // Shown beforehand so that the later check proves LevelFinished hides it.
  m.MissionFailPanel->setActive(true);
  m.LevelFinished();
  EXPECT_TRUE(h.sent("race3_clear_1stattempt"));
  EXPECT_EQ(h.timesSent("race3_clear_overall"), 1);
  EXPECT_EQ(h.key("RaceFirstAttempt3"), 1);
  EXPECT_TRUE(m.GameFinished);
  EXPECT_FALSE(m.chaseCamera->following);
  const auto& pose = m.level()->finishCameraTargetPosition->transform();
  EXPECT_NEAR(glm::distance(m.chaseCamera->transform().position(), pose.position()), 0.0f, 1e-3f);
  EXPECT_FALSE(h.showing(m.MissionFailPanel));
  EXPECT_TRUE(optionalItemsHidden(m));
  // The finish reported by the line too: the race still pays once.
  h.playerCrosses(0);
  h.advance(3.1);
  EXPECT_EQ(h.key("TotalPoints"), 100);
  EXPECT_EQ(h.timesSent("race3_clear_overall"), 2);

  // A fresh host with the attempt already stored sends the overall event but not the first-attempt
  // one, so the key is what limits that event to once per level.
  RaceHost again;
  again.settings().setInt("RaceFirstAttempt3", 1);
  again.start(3).LevelFinished();
  EXPECT_FALSE(again.sent("race3_clear_1stattempt"));
  EXPECT_TRUE(again.sent("race3_clear_overall"));
}

// --- Next level, restart and leaving ---------------------------------------------------------------------

TEST_F(RaceLevel, NextPlaysTheFollowingLevelWhichAsksForAnInterstitialOneSecondIn) {
  game::RaceModeIGM& m = playing(2);
  m.ShowLevelComplete();
  // The completion panel stops the clock through a delayed call, so the test waits for it.
  // NextLevel then has to leave the new scene running at normal speed from a stopped clock.
  h.advance(4.0);
  ASSERT_EQ(h.world().time().timeScale, 0.0);
  m.NextLevel();
  EXPECT_TRUE(h.showing(m.loadingScreen));
  EXPECT_TRUE(h.sent("race3_load"));
  EXPECT_EQ(h.key("CurrentLevel"), 3);
  // This static flag takes the ad request across the scene change. The next controller shows the
  // loading overlay at once, asks about a second later and clears the flag, so one win leads to
  // one request.
  EXPECT_TRUE(game::RaceModeIGM::LevelCompleteboolad);
  h.frames(2);
  game::RaceModeIGM* next = h.current();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, &m);
  EXPECT_EQ(next->currentLevel, 3);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_TRUE(h.showing(next->randomscript->loadingAd));
  h.advance(0.8);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
  h.advance(0.3);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(game::RaceModeIGM::LevelCompleteboolad);
}

TEST_F(RaceLevel, NextAfterTheLastLevelOpensTheBikeModeAtItsFirstLevel) {
  game::RaceModeIGM& m = playing(7);
  m.ShowLevelComplete();
  m.NextLevel();
  // The event counts on to 8 although the level table ends at 7. The stored level goes back to 0
  // instead, and the bike scene opens without a race controller.
  EXPECT_TRUE(h.sent("race8_load"));
  EXPECT_EQ(h.key("CurrentLevel"), 0);
  EXPECT_TRUE(game::RaceModeIGM::LevelCompleteboolad);
  h.frames(1);
  EXPECT_EQ(h.world().activeScene()->name(), "BikeMode");
  EXPECT_EQ(h.current(), nullptr);
}

TEST_F(RaceLevel, RestartReloadsTheSameLevelWithTheClockRunning) {
  game::RaceModeIGM& m = playing(2);
  // Pausing first stops the clock and sets IsAlreadyPaused. RestartLevel has to undo both, or the
  // reloaded level would begin frozen.
  m.PauseButton(h.world().findAnywhere("PausePanel"));
  m.RestartLevel();
  EXPECT_TRUE(h.sent("race2_restart"));
  EXPECT_TRUE(h.showing(m.loadingScreen));
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_FALSE(m.IsAlreadyPaused);
  h.frames(2);
  game::RaceModeIGM* again = h.current();
  ASSERT_NE(again, &m);
  EXPECT_EQ(again->currentLevel, 2);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
}

TEST(RaceLeaving, HomeAndModeSelectionGoToTheMenuWithTheClockRunning) {
  for (bool modes : {false, true}) {
    RaceHost h;
    game::RaceModeIGM& m = h.start(1);
    m.SkipBtn();
    m.PauseButton(h.world().findAnywhere("PausePanel"));
    modes ? m.modeSelectionClick() : m.LoadScene("MainMenu");
    EXPECT_TRUE(h.showing(m.loadingScreen));
    EXPECT_EQ(h.key("modeselection"), modes ? 1 : 0);
    EXPECT_EQ(h.world().time().timeScale, 1.0);
    h.frames(1);
    EXPECT_EQ(h.world().activeScene()->name(), "MainMenu");
    // The whole list is compared because level 1 also loads a navigation scene beside the race;
    // leaving must remove that one too.
    EXPECT_EQ(h.sceneNames(), std::vector<std::string>{"MainMenu"});
  }
}

// --- Pause, background, nitro, cameras ----------------------------------------------------------------------

TEST_F(RaceLevel, PauseHoldsTheGameEvenThroughTheAppGoingToTheBackgroundAndBack) {
  game::RaceModeIGM& m = playing(1);
  h.advance(11.0);
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  m.PauseButton(panel);
  EXPECT_TRUE(h.sent("race1_pause"));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(h.showing(m.controlButtons));
  EXPECT_TRUE(optionalItemsHidden(m));
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_EQ(h.key("LoadAdCallDB"), 0) << "no ad controller in this run";
  EXPECT_EQ(h.world().service<engine::AudioMixer>()->globalVolume(), 0.0f);
  EXPECT_TRUE(m.IsAlreadyPaused);
  // The helper takes the game through the background and back, then resumes it, and returns the
  // timer to count on from. Half a second later exactly that much is gone, so none of the time
  // away was charged.
  const float timer = testing_support::expectPauseHoldsThroughTheBackground(h, m, panel, "race1_resume");
  EXPECT_TRUE(h.showing(m.controlButtons));
  EXPECT_TRUE(optionalItemsShown(m));
  EXPECT_EQ(h.world().service<engine::AudioMixer>()->globalVolume(), 1.0f);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  h.advance(0.5);
  EXPECT_NEAR(m.timer, timer - 0.5f, 0.05f);
}

TEST_F(RaceLevel, TheBackgroundAloneStopsTheClockOnlyWhileAway) {
  game::RaceModeIGM& m = playing(1);
  h.world().setApplicationPaused(true);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  const float timer = m.timer;
  // Frames keep coming while the app is away, but at a time scale of 0 they take nothing off the
  // timer. With no pause panel open, coming back restores the scale at once.
  h.frames(10);
  EXPECT_EQ(m.timer, timer);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
}

TEST(RaceAds, WithTheAdControllerPauseShowsTheOverlayAndAsksForAnInterstitial) {
  race_test::ContentOptions content;
  content.rectangleBanner = true;
  RaceHost h(4096, content);
  // Created before the level starts, because the controller looks up the ad object while setting
  // itself up and also hands it its randomscript. It lives in the kept scene, so loading the race
  // scene does not remove it.
  auto& adsObject = h.world().createObject("AdsManager", &h.world().keptScene());
  auto& ads = adsObject.addComponent<game::AdsCallerManager>();
  game::RaceModeIGM& m = h.start(1);
  EXPECT_EQ(m.AdCallerScriptComboObj.get(), &ads);
  EXPECT_NE(m.rectangleBannerAd_aa.get(), nullptr);
  EXPECT_EQ(ads.randomscript.get(), m.randomscript.get());
  m.SkipBtn();
  m.PauseButton(h.world().findAnywhere("PausePanel"));
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_TRUE(h.showing(m.randomscript->loadingAd));
  m.ResumeButton(h.world().findAnywhere("PausePanel"));
  m.RestartLevel();
  EXPECT_TRUE(h.sent("race1_restart"));
}

TEST_F(RaceLevel, NitroCyclesTheTopSpeedAndItsStopSetsTheRaceValues) {
  game::RaceModeIGM& m = playing(1);
  h.advance(11.0);
  engine::CarController& car = h.car(m.Player);
  m.UseNitro();
  EXPECT_TRUE(m.useNitro);
  EXPECT_TRUE(m.blurradial->enabled());
  EXPECT_EQ(m.mobilebuttons->nitroInput(), 2.5f);
  EXPECT_EQ(car.getEngineTorque(), 7000.0f);
  EXPECT_TRUE(m.playerScript()->NOS->activeSelf());
  // The top speed first has to climb from the car's own value into the nitro range. Sampling from
  // the beginning would record that climb as the minimum instead of 2400, the lower end of the
  // cycle.
  h.frames(60);  // climbs from the car's own top speed first
  float lo = 1e9f, hi = 0.0f;
  for (int i = 0; i < 200; ++i) {
    h.frames(1);
    lo = std::min(lo, car.GetTopSpeed());
    hi = std::max(hi, car.GetTopSpeed());
  }
  EXPECT_EQ(lo, 2400.0f);
  EXPECT_EQ(hi, 3050.0f);
  EXPECT_NEAR(m.chaseCamera->GetFollowDistance(), 11.0f, 0.05f);
  m.UseNitroStop();
  EXPECT_FALSE(m.useNitro);
  // Stopping writes fixed race values, 220 and 5000. The ten frames further down show that the
  // cycle has really ended and does not overwrite them.
  EXPECT_EQ(car.GetTopSpeed(), 220.0f);
  EXPECT_EQ(car.getEngineTorque(), 5000.0f);
  EXPECT_EQ(m.mobilebuttons->nitroInput(), 0.0f);
  EXPECT_FALSE(m.blurradial->enabled());
  EXPECT_FALSE(m.playerScript()->NOS->activeSelf());
  h.frames(10);
  EXPECT_EQ(car.GetTopSpeed(), 220.0f);
  h.advance(3.0);
  EXPECT_NEAR(m.chaseCamera->GetFollowDistance(), 8.5f, 0.05f);
}

TEST(RaceNitro, NoBlurAtOneGigabyte) {
  RaceHost h(1024);
  game::RaceModeIGM& m = h.start(1);
  // The blur is set by hand to the opposite of what each call would normally leave: off before the
  // start, on before the stop. Both values survive, so at this memory size neither call touches
  // the effect, while nitro itself still works.
  m.blurradial->setEnabled(false);
  m.UseNitro();
  EXPECT_FALSE(m.blurradial->enabled());
  EXPECT_TRUE(m.useNitro);
  m.blurradial->setEnabled(true);
  m.UseNitroStop();
  EXPECT_TRUE(m.blurradial->enabled());
}

TEST_F(RaceLevel, CamerasBackFrontAndTheAngleToggle) {
  game::RaceModeIGM& m = playing(1);
  h.advance(7.0);
  m.ShowBackCamera();
  EXPECT_FALSE(m.chaseCamera->gameObject().activeSelf());
  EXPECT_TRUE(h.showing(m.BackCam));
  m.ShowFrontCamera();
  EXPECT_TRUE(m.chaseCamera->gameObject().activeSelf());
  EXPECT_FALSE(h.showing(m.BackCam));
  // camAngle starts true, so the first call selects the far view, height 4 and distance 8, and the
  // second returns to 2.19 and 5.74. Only the distance is then eased back to 8.5; the height keeps
  // the value of the toggle.
  m.camAngleChange();
  EXPECT_FALSE(m.camAngle);
  EXPECT_EQ(m.chaseCamera->GetFollowHeight(), 4.0f);
  EXPECT_EQ(m.chaseCamera->GetFollowDistance(), 8.0f);
  m.camAngleChange();
  EXPECT_TRUE(m.camAngle);
  EXPECT_EQ(m.chaseCamera->GetFollowHeight(), 2.19f);
  EXPECT_EQ(m.chaseCamera->GetFollowDistance(), 5.74f);
  h.advance(3.0);  // the distance eases back, the height stays
  EXPECT_NEAR(m.chaseCamera->GetFollowDistance(), 8.5f, 0.05f);
  EXPECT_EQ(m.chaseCamera->GetFollowHeight(), 2.19f);
  // A back camera shown at the finish is put away for the finish camera.
  m.ShowBackCamera();
  h.playerCrosses(0);
  EXPECT_FALSE(h.showing(m.BackCam));
  EXPECT_TRUE(h.showing(m.LevelFinishCam));
}

TEST_F(RaceLevel, ResetRespawnsThePlayerOnlyBeforeTheFinish) {
  game::RaceModeIGM& m = playing(1);
  h.advance(11.0);
  m.ResetCar();
  EXPECT_EQ(m.playerScript()->CarRespawn, 1);
  m.ShowLevelComplete();
  // Once the level is complete the reset is ignored, so the respawn count stays at 1. A respawn
  // here would move the car during the finish.
  m.ResetCar();
  EXPECT_EQ(m.playerScript()->CarRespawn, 1);
}

TEST_F(RaceLevel, ExtraTimeAsksForAVideoAsAnInLevelReward) {
  game::RaceModeIGM& m = playing(1);
  // Two of the static flags are raised first so that clearing them can be seen. With all four
  // down, the reward that follows belongs to none of those occasions and counts as one earned in
  // the level.
  game::RewardOccasion::CarBuyRewardAd = true;
  game::RewardOccasion::Extra_Fuel_Video = true;
  m.ExtraTimeBTN();
  EXPECT_EQ(h.key("RewardAdCallDB"), 1);
  EXPECT_FALSE(game::RewardOccasion::CarBuyRewardAd);
  EXPECT_FALSE(game::RewardOccasion::SkinColorBuy_RewardAd);
  EXPECT_FALSE(game::RewardOccasion::WindowColorBuy_RewardAd);
  EXPECT_FALSE(game::RewardOccasion::Extra_Fuel_Video);
}

TEST_F(RaceLevel, PanelsOpenAndCloseByButton) {
  game::RaceModeIGM& m = playing(1);
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  m.ActivatePanel(panel);
  EXPECT_TRUE(panel->activeSelf());
  m.DeactivatePanel(panel);
  EXPECT_FALSE(panel->activeSelf());
  m.ActivatePanel(nullptr);  // an unset argument is ignored
}

TEST_F(RaceLevel, DisablingTheControllerStopsItsRoutinesAndDelayedCalls) {
  game::RaceModeIGM& m = h.start(1);
  m.ShowLevelComplete();
  // Checked before disabling, so the false below means the delayed call was cancelled and not that
  // it was never scheduled. Left alone, it would still complete the level after the controller was
  // switched off.
  EXPECT_TRUE(m.isInvoking("MakingLevelComplete"));
  m.setEnabled(false);
  EXPECT_FALSE(m.isInvoking("MakingLevelComplete"));
  EXPECT_FALSE(m.hasRoutine("StartingRace"));
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
}

}  // namespace race_igm_test

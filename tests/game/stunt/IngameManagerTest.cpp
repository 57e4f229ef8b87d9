// The stunt level controller: start-up, intro, timer and fuel, finish, result, offers, pause, nitro.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/effects/RadialBlur.h"
#include "engine/render/Camera.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"
#include "tests/game/stunt/StuntTestHost.h"
#include "tests/support/LevelPastTheIntro.h"
#include "tests/support/PauseChecks.h"
#include "tests/support/StoredChoiceCase.h"

using stunt_test::StuntHost;

namespace {

using StuntLevel = testing_support::LevelPastTheIntro<StuntHost>;

}  // namespace

// --- Start-up and intro ------------------------------------------------------------

TEST_F(StuntLevel, StartsLoadingTheLevelSceneThenSpawnsTheCarAfterThreeSeconds) {
  // Stored before the boot, because the controller has its level as soon as the scene is up,
  // before the first frame.
  h.settings().setInt("CurrentLevel", 2);
  std::string err;
  ASSERT_TRUE(h.host.bootInto("Game", &err)) << err;
  auto* m = h.world().findObjectOfType<game::IngameManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->currentLevel, 2);
  h.frames(1);
  EXPECT_NE(h.world().findScene("FirstModeLevel2"), nullptr);
  EXPECT_TRUE(h.showing(m->loadingScreen));
  EXPECT_TRUE(h.sent("stunt2_start"));
  // The two waits bracket the three seconds: no car after 2.9 s, a car after 3.1 s.
  h.advance(2.9);
  EXPECT_FALSE(m->Player);
  h.advance(0.2);
  ASSERT_TRUE(m->Player);
  EXPECT_FALSE(h.showing(m->loadingScreen));
  // Exact equality is right here, as neither timer nor fuel rate changes during the intro.
  EXPECT_EQ(m->timer, m->levelscript->LevelTimer);
  EXPECT_EQ(m->Fuel, m->levelscript->FuelTime);
  EXPECT_NEAR(glm::distance(m->Player->transform().position(), m->levelscript->spawnPoint->transform().position()),
              0.0f, 0.5f);
  EXPECT_EQ(m->CarCamera->target.get(), m->Player.get());
  // The intro: the camera rides the fly-through carrier, the driving controls are hidden.
  EXPECT_EQ(m->MainCamera->parent(), m->levelscript->CameraPosition.get());
  EXPECT_FALSE(m->CarCamera->following);
  EXPECT_TRUE(h.showing(m->SkipButton));
  for (auto& item : m->OptionalItems) EXPECT_FALSE(item->activeSelf());
}

// A stored level or vehicle that does not exist plays the first level or the first free vehicle
// instead of a level without a car, and the stored progress stays as it was.
using testing_support::StoredChoiceCase;

// Stores a level or vehicle that does not exist, starts the game, and compares the level played,
// the car spawned and the values left in the store.
class StuntStoredChoice : public ::testing::TestWithParam<StoredChoiceCase> {};

TEST_P(StuntStoredChoice, OutOfRangeFallsBackToWhatThePlayerOwns) {
  const StoredChoiceCase c = GetParam();
  StuntHost h;
  // With six levels open the fallback is not caused by a lack of progress, and the check at the
  // end can tell whether the 6 was kept.
  h.settings().setInt("UnlockedLevels", 6);
  game::IngameManager& m = h.start(c.level, "Game", c.vehicle);
  EXPECT_EQ(m.currentLevel, c.playedLevel);
  EXPECT_NE(h.world().findScene("FirstModeLevel" + std::to_string(c.playedLevel)), nullptr);
  ASSERT_TRUE(m.Player);
  // The list holds template paths, while the spawned car bears only the last part. Without a slash
  // rfind gives npos, and adding 1 wraps to 0, so the whole name is compared.
  const std::string& name = m.PlayerVehicles[static_cast<size_t>(c.spawned)].name;
  EXPECT_EQ(m.Player->name(), name.substr(name.rfind('/') + 1));
  testing_support::expectStoredAfterFallback(h, c, "UnlockedLevels", 6);
}

INSTANTIATE_TEST_SUITE_P(Stored, StuntStoredChoice, testing_support::outOfRangeChoices(2, 2),
                         testing_support::storedChoiceName);

TEST_F(StuntLevel, TimerAndFuelStandStillThroughTheIntroAndRunOnlyAfterIt) {
  game::IngameManager& m = h.start(1);
  // These six seconds lie wholly in the intro. The timer and a full gauge afterwards show that
  // neither clock has begun.
  h.advance(6.0);  // part of the fly-through
  EXPECT_EQ(m.timer, m.levelscript->LevelTimer);
  EXPECT_FLOAT_EQ(h.gauge().fillAmount, 1.0f);
  m.SkipBtn();
  EXPECT_EQ(m.MainCamera->parent(), nullptr);
  EXPECT_TRUE(m.CarCamera->following);
  EXPECT_FALSE(m.levelscript->CameraPosition->activeSelf());
  for (auto& item : m.OptionalItems) EXPECT_TRUE(item->activeSelf());
  EXPECT_TRUE(h.showing(m.tutoObjects));  // "tutoshow" is 0 on a fresh store
  h.advance(2.0);
  EXPECT_NEAR(m.timer, m.levelscript->LevelTimer - 2.0f, 0.05f);
  // Fuel is the share of the tank burnt per second, so two seconds take away twice its value from
  // a full gauge of 1.
  EXPECT_NEAR(h.gauge().fillAmount, 1.0f - 2.0f * m.Fuel, 0.01f);
}

TEST(StuntSound, TheStoredSoundSwitchSetsTheLevelsVolumes) {
  struct Case {
    int stored;
    float music, buttons;
  };
  // 1 and 0 are the known switch values. 7 is unknown, and there the 0.5 written below has to
  // survive on all three sources.
  for (const Case c : {Case{1, 0.02f, 1.0f}, Case{0, 0.0f, 0.0f}, Case{7, 0.5f, 0.5f}}) {
    StuntHost h;
    h.settings().setInt("SoundControl", c.stored);
    h.settings().setInt("CurrentLevel", 1);
    std::string err;
    ASSERT_TRUE(h.host.bootInto("Game", &err)) << err;
    game::IngameManager& m = *h.world().findObjectOfType<game::IngameManager>();
    // Scene values that only a known switch value replaces.
    for (auto* a : {&m.BackGroundMusic, &m.ButtonClickSound, &m.ButtonBackSound}) (*a)->volume = 0.5f;
    // Long enough to pass the three-second spawn, by which time the stored switch has been applied
    // over the values set above.
    h.advance(3.1);
    EXPECT_EQ(m.BackGroundMusic->volume, c.music) << c.stored;
    EXPECT_EQ(m.ButtonClickSound->volume, c.buttons) << c.stored;
    EXPECT_EQ(m.ButtonBackSound->volume, c.buttons) << c.stored;
  }
}

TEST_F(StuntLevel, TheFlyThroughEndsTheIntroByItself) {
  game::IngameManager& m = h.start(1);
  // Nobody presses skip here, so the timer can start only when the fly-through ends. 90 is the
  // upper bound of the wait.
  EXPECT_TRUE(h.advanceUntil([&] { return m.useTimer; }, 90.0));
  EXPECT_FALSE(m.levelscript->CameraPosition->activeSelf());
  EXPECT_FALSE(h.showing(m.SkipButton));
}

// What a level and a memory size in megabytes should give at the start: whether the skip and nitro
// buttons pulse, and how far the camera sees.
struct StartCase {
  int level;
  int memory;
  bool skipPulse, nitroPulse;
  float farClip;
};

class StartByLevel : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartByLevel, AttentionAnimationsFarClipAndTheFirstControlsPanel) {
  const StartCase c = GetParam();
  StuntHost h(c.memory);
  // A stored 0 means that the controls panel has not been shown yet, so this start has to bring it
  // up.
  h.settings().setInt("SetControlDB", 0);
  game::IngameManager& m = h.start(c.level);
  EXPECT_EQ(m.SkipButton->getComponent<engine::AttentionAnimation>()->enabled(), c.skipPulse);
  EXPECT_EQ(m.NOS->enabled(), c.nitroPulse);
  EXPECT_EQ(m.MainCamera->getComponentInChildren<engine::Camera>(true)->farClip, c.farClip);
  EXPECT_TRUE(h.controlsPanelShown);  // the stunt scene is build position 2
  EXPECT_EQ(h.key("SetControlDB"), 1);
  // The nitro button is still hidden once the level has started; the wait that follows carries the
  // game past its fifth second.
  EXPECT_FALSE(m.NOS->gameObject().activeSelf());
  h.advance(2.1);
  EXPECT_TRUE(m.NOS->gameObject().activeSelf());  // shown 5 s after start, in "Game" only
}

// The memory values 2048 and 2049 sit on both sides of the limit, giving a far clip of 300 and
// 500. The skip button is still only on level 1, and the nitro button stops pulsing at level 4.
INSTANTIATE_TEST_SUITE_P(Levels, StartByLevel,
                         ::testing::Values(StartCase{1, 4096, false, true, 500.0f},
                                           StartCase{2, 2048, true, true, 300.0f},
                                           StartCase{3, 2049, true, true, 500.0f},
                                           StartCase{4, 1024, true, false, 300.0f}));

// On the first run the controls panel comes up as the level starts and holds it: nothing loads,
// spawns or counts down (through a trip to the background too) until a choice is made, so the
// panel never rides along over the driving or over the result.
TEST(StuntFirstRun, TheControlsPanelHoldsTheLevelUntilItIsAnswered) {
  StuntHost h;
  h.settings().setInt("SetControlDB", 0);
  h.settings().setInt("CurrentLevel", 1);
  std::string err;
  ASSERT_TRUE(h.host.bootInto("Game", &err)) << err;
  game::IngameManager& m = *h.world().findObjectOfType<game::IngameManager>();
  h.frames(1);
  ASSERT_TRUE(h.showing(m.SetControls1stTime));
  // The key is already 1 while the panel is still open, so it records that the panel was shown,
  // not that a choice was made.
  EXPECT_EQ(h.key("SetControlDB"), 1);
  // It is drawn over the loading screen it comes up with (later siblings are drawn on top).
  engine::GameObject* canvas = m.SetControls1stTime->parent();
  ASSERT_EQ(m.loadingScreen->parent(), canvas);
  // Gives an object's place among the canvas's children. An object that is not there would get the
  // number of children, which is why the parent of the loading screen is checked first.
  auto at = [&](engine::GameObject* o) {
    const auto& all = canvas->children();
    return std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == o; }) - all.begin();
  };
  EXPECT_GT(at(m.SetControls1stTime.get()), at(m.loadingScreen.get()));
  // Longer than the usual three seconds of loading. With the time scale at 0 the game's own waits
  // do not advance, so the car does not come.
  h.advance(5.0);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_FALSE(m.Player) << "the car waits for the answer";
  EXPECT_TRUE(h.showing(m.loadingScreen));
  // Coming back from the background normally sets the clock going again. Here it must not, since
  // the panel is still waiting for an answer.
  h.host.world().setApplicationPaused(true);
  h.host.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 0.0) << "back from the background the level is still held";
  h.frames(1);
  // Any of the three choices answers the panel. This one stores 1 under "Controls" and lets the
  // clock run.
  m.SetSteeringControls();
  h.frames(1);
  EXPECT_FALSE(h.showing(m.SetControls1stTime));
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_EQ(h.key("Controls"), 1);
  // The wait for the car begins to run only now, so the full three seconds are needed after the
  // answer.
  h.advance(3.1);
  EXPECT_TRUE(m.Player) << "the level goes on once answered";
  EXPECT_FALSE(h.showing(m.loadingScreen));
}

TEST_F(StuntLevel, TheHurdleSceneShowsNoControlsPanelAndNoNitroButtonAndLaysItsHurdles) {
  // In "Game" this value would bring the panel up. In the hurdle scene it has to stay 0, so that
  // the first visit to "Game" still shows it.
  h.settings().setInt("SetControlDB", 0);
  game::IngameManager& m = h.start(3, "HurdelMode");
  // Goes past the fifth second, when the nitro button would have appeared in "Game".
  h.advance(3.0);
  EXPECT_FALSE(h.controlsPanelShown);
  EXPECT_FALSE(h.showing(m.SetControls1stTime));
  EXPECT_EQ(h.key("SetControlDB"), 0);
  EXPECT_FALSE(m.NOS->gameObject().activeSelf());
  EXPECT_EQ(h.world().findAllWithTag("Hurdel").size(), 4u);  // level 3's course: 3 + 3 / 2
  EXPECT_GE(h.world().findAllWithTag("Drums").size(), 3u);
}

// --- Timer and fuel -----------------------------------------------------------------

struct ClockCase {
  float left;  // seconds left after the frame
  const char* shown;
  glm::vec4 color;
};

class TimerColour : public StuntLevel, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TimerColour, RedFromFourteenSecondsInTheLastMinuteElseGreenAboveFifteen) {
  const ClockCase c = GetParam();
  game::IngameManager& m = playing();
  // Grey is neither of the two colours the clock uses, so a frame that sets no colour cannot pass
  // for one that does.
  m.TimeShow->color = {0.5f, 0.5f, 0.5f, 1.0f};
  // One frame takes 1/60 s off the timer, so adding it beforehand leaves `left` on the clock when
  // the text and colour are set.
  m.timer = c.left + static_cast<float>(1.0 / 60.0);
  h.frames(1);
  EXPECT_NEAR(m.timer, c.left, 1e-3f);
  // Seconds are cut, not rounded: 14.6 shows as 00:14 and 125.9 as 02:05.
  EXPECT_EQ(m.TimeShow->text, c.shown);
  EXPECT_EQ(m.TimeShow->color, c.color);
}

constexpr glm::vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kUnchanged(0.5f, 0.5f, 0.5f, 1);
// 74.5 shows 01:14 and stays green: red depends on the whole time left, not on the seconds part,
// which is 14 there too.
INSTANTIATE_TEST_SUITE_P(Clock, TimerColour,
                         ::testing::Values(ClockCase{14.6f, "00:14", kRed}, ClockCase{15.4f, "00:15", kGreen},
                                           ClockCase{15.0f + 1e-3f, "00:15", kGreen}, ClockCase{0.4f, "00:00", kRed},
                                           ClockCase{74.5f, "01:14", kGreen}, ClockCase{125.9f, "02:05", kGreen}));

TEST_F(StuntLevel, FifteenSecondsExactlyKeepsTheColourItHad) {
  game::IngameManager& m = playing();
  m.TimeShow->color = kUnchanged;
  // The frame brings the timer to 15 exactly, the one value that belongs to neither the red nor
  // the green range, so the grey has to stay.
  m.timer = 15.0f + static_cast<float>(1.0 / 60.0);
  h.frames(1);
  EXPECT_EQ(m.TimeShow->color, kUnchanged);
}

struct FuelCase {
  float before, after;
};

class FuelPickup : public StuntLevel, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(FuelPickup, AddsTwiceTheFillPlusThreeTenthsUpToFull) {
  game::IngameManager& m = playing();
  // The fill is read back with no frame in between, so no fuel is burnt and the tolerance can be
  // tight.
  h.gauge().fillAmount = GetParam().before;
  m.IncreasingFuelOfCar();
  EXPECT_NEAR(h.gauge().fillAmount, GetParam().after, 1e-5f);
}

// 0.1 gives 2 x 0.1 + 0.3 = 0.5. 0.36 would give 1.02 and is held at 1, while 0.3 gives 0.9 and
// stays below the limit.
INSTANTIATE_TEST_SUITE_P(Fills, FuelPickup,
                         ::testing::Values(FuelCase{0.5f, 1.0f}, FuelCase{0.1f, 0.5f}, FuelCase{0.0f, 0.3f},
                                           FuelCase{0.3f, 0.9f}, FuelCase{0.36f, 1.0f}));

TEST(StuntFuelBadge, TheFullBadgeShowsForTwoSecondsOnlyAboveGigabyte) {
  // 1024 and 1025 lie on both sides of the limit. The sound plays once on either, and only the
  // badge depends on memory.
  for (int memory : {1024, 1025}) {
    StuntHost h(memory);
    game::IngameManager& m = h.start(1);
    m.SkipBtn();
    m.IncreasingFuelOfCar();
    EXPECT_EQ(h.showing(m.FuelFull), memory > 1024) << memory;
    EXPECT_EQ(h.world().findAnywhere("powersound")->getComponent<engine::AudioSource>()->playCount(), 1);
    h.advance(2.05);
    EXPECT_FALSE(h.showing(m.FuelFull));
  }
}

TEST_F(StuntLevel, TimeOverFreezesTheCarAndOffersMoreTimeWhileTheFuelRunsOn) {
  game::IngameManager& m = playing();
  h.advance(1.0);
  // 0.05 s is three frames' worth, so five frames are sure to pass zero and open the offer.
  m.timer = 0.05f;
  h.frames(5);
  EXPECT_TRUE(h.showing(m.timeFinishedPanel));
  EXPECT_FALSE(m.useTimer);
  EXPECT_TRUE(h.body().kinematic());
  EXPECT_TRUE(h.sent("stunt1_timeover"));
  for (auto& item : m.OptionalItems) EXPECT_FALSE(item->activeSelf());
  // The car was driving before, so a position that stays put for a second shows that the freeze
  // really holds it.
  const glm::vec3 at = m.Player->transform().position();
  const float fuel = h.gauge().fillAmount;
  h.advance(1.0);
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), at), 0.0f, 1e-3f);
  EXPECT_LT(h.gauge().fillAmount, fuel);
}

TEST_F(StuntLevel, FuelEmptyFreezesTheCarAndOffersFuelWhileTheTimerRunsOn) {
  game::IngameManager& m = playing();
  // A gauge this low counts as empty within the two frames that follow.
  h.gauge().fillAmount = 0.005f;
  h.frames(2);
  EXPECT_TRUE(h.showing(m.FuelFinishedPanel));
  EXPECT_FALSE(m.useFuel);
  EXPECT_TRUE(h.body().kinematic());
  EXPECT_TRUE(h.sent("stunt1_FuelFinished"));
  // The two clocks are independent: with the fuel gone the timer still has to lose a full second
  // per second.
  const float timer = m.timer;
  h.advance(1.0);
  EXPECT_NEAR(m.timer, timer - 1.0f, 0.05f);
}

// --- Offers --------------------------------------------------------------------------

struct PayCase {
  int points;
  bool granted;
};

class PayForTime : public StuntLevel, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayForTime, FiveHundredPointsAreRequiredButKept) {
  const PayCase c = GetParam();
  game::IngameManager& m = playing();
  m.timer = 0.01f;
  h.frames(2);
  ASSERT_TRUE(h.showing(m.timeFinishedPanel));
  // Set after the panel has opened, so the balance is the one the button finds when it is pressed.
  h.settings().setInt("TotalPoints", c.points);
  m.GettingExtra_Time_After_PayingMoney();
  EXPECT_EQ(h.key("TotalPoints"), c.points);
  EXPECT_EQ(h.showing(m.No_Money_For_Time), !c.granted);
  EXPECT_EQ(h.showing(m.timeFinishedPanel), !c.granted);
  // A purchase has to undo the whole freeze: the panel closes, the body moves again and the timer
  // runs. A refusal must leave all three as they were.
  EXPECT_EQ(h.body().kinematic(), !c.granted);
  EXPECT_EQ(m.useTimer, c.granted);
  if (c.granted) {
    // The timer was at zero, so the purchase leaves 150 seconds, within the tolerance of 0.05.
    EXPECT_NEAR(m.timer, 150.0f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, PayForTime,
                         ::testing::Values(PayCase{500, true}, PayCase{499, false}, PayCase{1800, true}));

class PayForFuel : public StuntLevel, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayForFuel, FiveHundredPointsAreTakenForAFill) {
  const PayCase c = GetParam();
  game::IngameManager& m = playing();
  h.gauge().fillAmount = 0.0f;
  h.frames(1);
  ASSERT_TRUE(h.showing(m.FuelFinishedPanel));
  h.settings().setInt("TotalPoints", c.points);
  m.GettingExtra_Fuel_ForCarByMoney();
  // Unlike the offer of time, this one takes the price: 900 points become 400 and 500 become 0,
  // while 499 stay untouched.
  EXPECT_EQ(h.key("TotalPoints"), c.granted ? c.points - 500 : c.points);
  // The notice has "Time" in its name but serves the fuel offer as well.
  EXPECT_EQ(h.showing(m.No_Money_For_Time), !c.granted);
  EXPECT_EQ(h.showing(m.FuelFinishedPanel), !c.granted);
  EXPECT_EQ(m.useFuel, c.granted);
  // An empty tank gets the usual pickup, 2 x 0 + 0.3, so a purchase fills three tenths and not the
  // whole tank.
  EXPECT_NEAR(h.gauge().fillAmount, c.granted ? 0.3f : 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Points, PayForFuel,
                         ::testing::Values(PayCase{500, true}, PayCase{499, false}, PayCase{900, true}));

TEST_F(StuntLevel, AVideoForTimeAddsTimeAndPutsTheCarBackAtItsCheckpoint) {
  game::IngameManager& m = playing();
  h.autopilot();
  // The car has to be some way along its path first; at the start, going back to a checkpoint
  // would look the same as not moving.
  h.advanceUntil([&] { return h.player().counter >= 4; }, 30.0);
  m.timer = 0.01f;
  h.frames(2);
  m.ExtraTimeBTN();
  // The button only stores a request for an ad. Nothing is granted until the result key is
  // written.
  EXPECT_EQ(h.key("RewardAdCallDB"), 1);
  EXPECT_FALSE(game::IngameManager::Extra_Fuel_Video);
  h.settings().setInt("RewardWacthed", 1);  // what the ad controller writes after the video
  // The controller looks at the key on its next frame and sets it back to 0, so that one video
  // cannot pay out twice.
  h.frames(1);
  EXPECT_EQ(h.key("RewardWacthed"), 0);
  EXPECT_FALSE(h.showing(m.timeFinishedPanel));
  EXPECT_FALSE(h.body().kinematic());
  EXPECT_TRUE(m.useTimer);
  EXPECT_NEAR(m.timer, 150.0f, 0.05f);
  // The counter names the next point to reach, so the car returns to the one before it.
  const auto& back = h.player().path[static_cast<size_t>(h.player().counter - 1)];
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), back->transform().position()), 0.0f, 0.5f);
}

TEST_F(StuntLevel, AVideoForFuelFillsTheTankWithoutMovingTheCar) {
  game::IngameManager& m = playing();
  // Set to true beforehand, so that the button can be seen clearing it. Otherwise the video would
  // be credited to a car purchase as well.
  game::RewardOccasion::CarBuyRewardAd = true;
  h.gauge().fillAmount = 0.0f;
  h.frames(1);
  m.Extra_FuelBtn();
  EXPECT_TRUE(game::IngameManager::Extra_Fuel_Video);
  EXPECT_TRUE(game::RewardOccasion::Extra_Fuel_Video);  // one class-wide value under both names
  EXPECT_FALSE(game::RewardOccasion::CarBuyRewardAd);
  const glm::vec3 at = m.Player->transform().position();
  // Fuel has a result key of its own, apart from the one that grants time.
  h.settings().setInt("RewardWacthed_For_Fuel", 1);
  h.frames(1);
  EXPECT_EQ(h.key("RewardWacthed_For_Fuel"), 0);
  EXPECT_FALSE(h.showing(m.FuelFinishedPanel));
  EXPECT_TRUE(m.useFuel);
  EXPECT_FALSE(h.body().kinematic());
  // Just under 0.3, since the tank is filled by three tenths and burning may already have begun in
  // the same frame.
  EXPECT_GT(h.gauge().fillAmount, 0.29f);
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), at), 0.0f, 0.2f);
}

TEST_F(StuntLevel, NoVideoAvailableShowsTheNoticeForTimeAndForFuelAlike) {
  game::IngameManager& m = playing();
  // Both clocks are run down, so both offers are open at once and each has to survive the missing
  // video.
  h.gauge().fillAmount = 0.0f;
  m.timer = 0.01f;
  h.frames(2);
  for (bool fuel : {false, true}) {
    fuel ? m.Extra_FuelBtn() : m.ExtraTimeBTN();
    m.ShowRewardAd();
    // 2 is the answer for no video, where 1 means watched. Both offers stay open, so the player
    // can still choose another way.
    h.settings().setInt("RewardWacthed", 2);
    h.frames(1);
    EXPECT_EQ(h.key("RewardWacthed"), 0);
    EXPECT_TRUE(h.showing(m.noRewardPanel));
    EXPECT_FALSE(h.showing(m.RewardAdPanel));
    EXPECT_TRUE(h.showing(m.timeFinishedPanel));
    EXPECT_TRUE(h.showing(m.FuelFinishedPanel));
    // Closed by hand, so the second round proves that the notice opens anew for fuel.
    m.noRewardPanel->setActive(false);
  }
}

// --- Finish and result ------------------------------------------------------------------

struct RewardCase {
  // The points a level pays and the value its unlock key should hold afterwards. Each mode has a
  // key of its own.
  int level;
  const char* scene;
  int points;
  const char* unlockKey;
  int unlocked;
};

class LevelReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(LevelReward, PaysByLevelAndOpensTheNextOneExceptAfterTheLast) {
  const RewardCase c = GetParam();
  StuntHost h;
  // The total begins above zero, so the test can tell adding the reward from overwriting the
  // total.
  h.settings().setInt("TotalPoints", 700);
  game::IngameManager& m = h.start(c.level, c.scene);
  m.SkipBtn();
  m.LevelFinished();
  EXPECT_TRUE(m.GameFinished);
  // The result panel comes three seconds after the finish: still hidden at 2.9 s, shown at 3.1 s.
  h.advance(2.9);
  EXPECT_FALSE(h.showing(m.MissionCompletePanel));
  h.advance(0.2);
  ASSERT_TRUE(h.showing(m.MissionCompletePanel));
  EXPECT_EQ(h.key("TotalPoints"), 700 + c.points);
  EXPECT_EQ(m.TotalPoints->text, std::to_string(700 + c.points));
  EXPECT_EQ(m.currentPoints->text, std::to_string(c.points));
  EXPECT_EQ(h.key(c.unlockKey), c.unlocked);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_TRUE(m.IsAlreadyPaused);
}

// The pay rises from 100 to 600 between levels 3 and 4. After level 10 there is nothing left to
// open, so the key is not written and still reads 0.
INSTANTIATE_TEST_SUITE_P(Levels, LevelReward,
                         ::testing::Values(RewardCase{1, "Game", 100, "UnlockedLevels", 2},
                                           RewardCase{3, "Game", 100, "UnlockedLevels", 4},
                                           RewardCase{4, "Game", 600, "UnlockedLevels", 5},
                                           RewardCase{10, "Game", 600, "UnlockedLevels", 0},
                                           RewardCase{2, "HurdelMode", 100, "UnlockedHudelLevels", 3},
                                           RewardCase{10, "HurdelMode", 600, "UnlockedHudelLevels", 0}));

// A reward on a nearly full total stops at the largest stored value instead of wrapping negative.
TEST(StuntReward, ANearlyFullTotalSaturates) {
  StuntHost h;
  // Only 47 below the largest 32-bit value, while level 4 pays 600, so a plain addition would
  // overflow.
  h.settings().setInt("TotalPoints", 2147483600);
  game::IngameManager& m = h.start(4, "Game");
  m.SkipBtn();
  m.LevelFinished();
  h.advance(3.1);
  ASSERT_TRUE(h.showing(m.MissionCompletePanel));
  EXPECT_EQ(h.key("TotalPoints"), 2147483647);
  EXPECT_EQ(m.TotalPoints->text, "2147483647");
}

TEST_F(StuntLevel, TheFinishSendsTheFirstAttemptEventOnlyOnceAndMovesTheCameraToTheFinishPose) {
  game::IngameManager& m = playing(3);
  m.LevelFinished();
  EXPECT_TRUE(h.sent("stunt3_clear_1stattempt"));
  EXPECT_TRUE(h.sent("stunt3_clear_overall"));
  EXPECT_EQ(h.key("FirstAttempt3"), 1);
  EXPECT_FALSE(m.CarCamera->following);
  const glm::vec3 pose = m.levelscript->finishCameraTargetPosition->transform().position();
  // Checked before any frame has run, so the camera is moved by the finish itself. Its turn
  // towards the car is checked only after the next frame.
  EXPECT_NEAR(glm::distance(m.MainCamera->transform().position(), pose), 0.0f, 1e-3f);
  h.frames(1);
  // From then on the camera keeps looking at the car.
  const glm::vec3 toCar = glm::normalize(m.Player->transform().position() - m.MainCamera->transform().position());
  EXPECT_GT(glm::dot(m.MainCamera->transform().forward(), toCar), 0.999f);

  StuntHost again;
  // With the mark already stored, a second game finishing the same level sends only the overall
  // event.
  again.settings().setInt("FirstAttempt3", 1);
  again.start(3).LevelFinished();
  EXPECT_FALSE(again.sent("stunt3_clear_1stattempt"));
  EXPECT_TRUE(again.sent("stunt3_clear_overall"));
}

TEST_F(StuntLevel, ModeLocksOpenAtTheirLevels) {
  struct Case {
    const char* scene;
    int level;
    const char* key;
    int value;
    bool dialog;
  };
  for (const Case c :
       {Case{"Game", 7, "modelocks", 0, false}, Case{"Game", 8, "modelocks", 1, false},
        Case{"HurdelMode", 4, "modelocksderby", 0, false}, Case{"HurdelMode", 5, "modelocksderby", 1, true}}) {
    // Each case gets a fresh store, so a lock opened by one level cannot be mistaken for the work
    // of the next.
    StuntHost one;
    game::IngameManager& m = one.start(c.level, c.scene);
    // Called directly, which skips the finish and its three-second wait; the locks are set while
    // the result is being shown.
    m.ShowLevelComplete();
    EXPECT_EQ(one.key(c.key), c.value) << c.scene << " " << c.level;
    EXPECT_EQ(one.showing(m.modeDialogue), c.dialog) << c.scene << " " << c.level;
  }
}

TEST(StuntRateUs, ThePanelComesOnTheSixthAndTwelfthCompletionAndNeverAfterRating) {
  for (bool rated : {false, true}) {
    StuntHost h;
    h.settings().setInt("rateusdone", rated ? 1 : 0);
    game::IngameManager& m = h.start(1);
    std::vector<int> shownOn;
    for (int completion = 1; completion <= 13; ++completion) {
      m.ShowLevelComplete();
      if (h.showing(m.rateUs)) shownOn.push_back(completion);
      // Hidden again after each completion, so a panel left open is not counted a second time.
      m.rateUs->setActive(false);
    }
    EXPECT_EQ(shownOn, rated ? std::vector<int>{} : (std::vector<int>{6, 12})) << "rated " << rated;
    // The counter starts again at every sixth completion, so after 13 it stands at 1. It goes on
    // counting even when the player has rated.
    EXPECT_EQ(h.key("rateus"), 1);
  }
}

TEST_F(StuntLevel, RestartSendsItsEventOnlyBeforeTheFinish) {
  game::IngameManager& m = playing(2);
  m.RestartLevel();
  EXPECT_TRUE(h.sent("stunt2_restart"));
  // The restart loads the scene anew, so there is a new controller to find. The old one is used
  // only for its address.
  h.frames(2);
  game::IngameManager* again = h.world().findObjectOfType<game::IngameManager>();
  ASSERT_NE(again, &m);
  EXPECT_EQ(again->currentLevel, 2);

  StuntHost after;
  game::IngameManager& done = after.start(2);
  // After the finish a restart is a replay and not a failed try, so no event is sent, but the
  // clock still has to run.
  done.LevelFinished();
  done.RestartLevel();
  EXPECT_FALSE(after.sent("stunt2_restart"));
  EXPECT_EQ(after.world().time().timeScale, 1.0);
}

TEST(StuntLeaving, HomeAndModeSelectionGoToTheMenuTheModeSelectionAskingForItsPanel) {
  stunt_test::StubbedContent content({"MainMenu"});
  for (bool modes : {false, true}) {
    StuntHost h(4096, content.path());
    game::IngameManager& m = h.start(1);
    m.SkipBtn();
    engine::GameObject* panel = h.world().findAnywhere("PausePanel");
    // Pausing first sets the time scale to 0, which makes visible which of the two ways out sets
    // it going again.
    m.PauseButton(panel);
    modes ? m.modeSelectionClick() : m.LoadScene("MainMenu");
    EXPECT_TRUE(h.showing(m.loadingScreen));
    EXPECT_EQ(h.key("modeselection"), modes ? 1 : 0);
    // Home sets the clock going again; the menu does that itself after the mode selection.
    EXPECT_EQ(h.world().time().timeScale, modes ? 0.0 : 1.0);
    h.frames(1);
    EXPECT_EQ(h.world().activeScene()->name(), "MainMenu");
    // The level lives in a scene of its own beside "Game", and leaving has to unload that one too.
    EXPECT_EQ(h.world().findScene("FirstModeLevel1"), nullptr);
  }
}

struct ChainCase {
  const char* scene;
  const char* next;
};

class ModeChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ModeChain, NextAfterTheLastLevelOpensTheFollowingModeAtItsFirstLevel) {
  // The race scene is replaced by an empty one, as only the name of the scene that opens matters
  // here.
  stunt_test::StubbedContent content({"SecondMode"});
  StuntHost h(4096, content.path());
  game::IngameManager& m = h.start(10, GetParam().scene);
  m.SkipBtn();
  m.LevelFinished();
  h.advance(3.1);
  m.NextLevel();
  // The next mode reads the same "CurrentLevel" key, so it has to be 1 again or that mode would
  // open at level 11.
  EXPECT_EQ(h.key("CurrentLevel"), 1);
  EXPECT_EQ(m.currentLevel, 1);
  h.frames(1);
  EXPECT_EQ(h.world().activeScene()->name(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChain,
                         ::testing::Values(ChainCase{"Game", "SecondMode"}, ChainCase{"HurdelMode", "Game"}));

// --- Next level and the mode chain --------------------------------------------------------

TEST_F(StuntLevel, NextPlaysTheFollowingLevelWhichAsksForAnInterstitialOneSecondIn) {
  game::IngameManager& m = playing(1);
  m.LevelFinished();
  h.advance(3.1);
  m.NextLevel();
  EXPECT_EQ(h.key("CurrentLevel"), 2);
  // The flag is static, so it survives the reload and tells the next level's controller to ask for
  // the ad.
  EXPECT_TRUE(game::IngameManager::LevelCompleteboolad);
  h.frames(1);
  auto* next = h.world().findObjectOfType<game::IngameManager>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentLevel, 2);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  // The request comes one second after the start: the key is still 0 at 0.9 s and is 1 after 1.1
  // s. The flag is then cleared, so a later restart does not ask again.
  h.advance(0.9);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
  h.advance(0.2);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(game::IngameManager::LevelCompleteboolad);
}

TEST(StuntLevelLoadAd, TheFirstLevelAfterLaunchAsksForAnInterstitialOnBigDevicesOnly) {
  for (int memory : {2048, 2049}) {
    StuntHost h(memory);
    // Set after the host is built and before the level starts, to stand for a fresh launch. It is
    // cleared on small devices as well, although they ask for no ad.
    game::LevelLoadAd::LoadAdBool = true;
    h.start(1);
    EXPECT_EQ(h.key("LoadAdCallDB"), memory > 2048 ? 1 : 0) << memory;
    EXPECT_FALSE(game::LevelLoadAd::LoadAdBool);
  }
}

// --- Pause, background, controls and camera -------------------------------------------------

TEST_F(StuntLevel, PauseHoldsTheGameEvenThroughTheAppGoingToTheBackgroundAndBack) {
  game::IngameManager& m = playing();
  h.advance(1.0);
  engine::GameObject* panel = h.world().findAnywhere("PausePanel");
  // The banner's repeating routine runs during play and has to stop with the pause.
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  m.PauseButton(panel);
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_TRUE(h.sent("stunt1_pause"));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_EQ(h.world().service<engine::AudioMixer>()->globalVolume(), 0.0f);
  // The helper takes the game to the background and back, resumes it and returns the timer's
  // value, from which the half second below is measured.
  const float timer = testing_support::expectPauseHoldsThroughTheBackground(h, m, panel, "stunt1_resume");
  EXPECT_EQ(h.world().service<engine::AudioMixer>()->globalVolume(), 1.0f);
  h.advance(0.5);
  EXPECT_NEAR(m.timer, timer - 0.5f, 0.05f);
}

TEST_F(StuntLevel, TheBackgroundAloneStopsTheClockOnlyWhileAway) {
  playing();
  // Nothing is paused here, so the return alone has to restart the clock. With the pause panel
  // open the same return must leave it at 0.
  h.world().setApplicationPaused(true);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
}

TEST_F(StuntLevel, HeldNitroCyclesTheTopSpeedAndReleaseDropsIt) {
  game::IngameManager& m = playing();
  h.advance(5.0);  // the nitro button is up after 5 s
  engine::CarController* car = m.playerCar();
  h.world().input().setHeld("nitro", true);
  h.frames(1);
  EXPECT_TRUE(m.useNitro);
  EXPECT_TRUE(m.blurradial->enabled());
  EXPECT_EQ(m.mobilebuttons->nitroInput(), 2.5f);
  EXPECT_EQ(car->getEngineTorque(), 7000.0f);
  EXPECT_TRUE(h.player().NOS->activeSelf());
  float lo = 1e9f, hi = 0.0f;
  // Left out of the measurement, because the climb from the car's own top speed would otherwise
  // become the lowest value.
  h.frames(60);  // climbs from the car's own top speed first
  // 200 frames are over three seconds, enough to meet both ends of the cycle, 2400 and 3050, which
  // are compared exactly.
  for (int i = 0; i < 200; ++i) {
    h.frames(1);
    lo = std::min(lo, car->GetTopSpeed());
    hi = std::max(hi, car->GetTopSpeed());
  }
  EXPECT_EQ(lo, 2400.0f);
  EXPECT_EQ(hi, 3050.0f);
  EXPECT_NEAR(m.CarCamera->GetFollowDistance(), 11.0f, 0.1f);
  h.world().input().setHeld("nitro", false);
  h.frames(1);
  EXPECT_FALSE(m.useNitro);
  // The top speed falls to 250 in a single frame, while the camera needs the seconds waited below
  // to glide back from 11 to 8.
  EXPECT_EQ(car->GetTopSpeed(), 250.0f);
  EXPECT_EQ(car->getEngineTorque(), 6000.0f);
  EXPECT_EQ(m.mobilebuttons->nitroInput(), 0.0f);
  EXPECT_FALSE(m.blurradial->enabled());
  EXPECT_FALSE(h.player().NOS->activeSelf());
  h.advance(3.0);
  EXPECT_NEAR(m.CarCamera->GetFollowDistance(), 8.0f, 0.1f);
}

TEST(StuntNitroBlur, NoBlurAtOneGigabyte) {
  StuntHost h(1024);
  game::IngameManager& m = h.start(1);
  m.SkipBtn();
  // Called directly, without holding the input. The boost itself must work at 1024 MB; only the
  // blur is left out.
  m.UseNitro();
  EXPECT_FALSE(m.blurradial->enabled());
  EXPECT_TRUE(m.useNitro);
}

TEST_F(StuntLevel, TheThreeControlChoicesAreStoredAndApplied) {
  game::IngameManager& m = playing();
  engine::SteeringSettings& s = engine::SteeringSettings::of(h.world());
  m.SetSteeringControls();
  EXPECT_EQ(h.key("Controls"), 1);
  EXPECT_TRUE(s.wheelSteering());
  EXPECT_FALSE(s.tiltSteering());
  EXPECT_TRUE(m.useSteeringWheel);
  EXPECT_FALSE(h.showing(m.SetControls1stTime));
  m.SettiltControls();
  EXPECT_EQ(h.key("Controls"), 2);
  EXPECT_FALSE(s.wheelSteering());
  EXPECT_TRUE(s.tiltSteering());
  m.SetButtonControls();
  EXPECT_EQ(h.key("Controls"), 0);
  EXPECT_FALSE(s.wheelSteering() || s.tiltSteering());
  // 3 is none of the stored choices. Neither wheel nor tilt is switched on, which amounts to
  // button steering, and the stored value is not corrected.
  h.settings().setInt("Controls", 3);
  m.SetControls();
  EXPECT_FALSE(s.wheelSteering() || s.tiltSteering());
  EXPECT_EQ(h.key("Controls"), 3);
}

TEST_F(StuntLevel, TheCameraToggleAlternatesTheFollowDistance) {
  game::IngameManager& m = playing();
  // Two presses make a full round, 8 to 8.5 and back to 8, so the toggle has to end in the state
  // it began with.
  m.camAngleChange();
  EXPECT_EQ(m.CarCamera->GetFollowDistance(), 8.5f);
  EXPECT_EQ(m.CarCamera->GetFollowHeight(), 4.0f);
  m.camAngleChange();
  EXPECT_EQ(m.CarCamera->GetFollowDistance(), 8.0f);
  EXPECT_TRUE(m.camAngle);
}

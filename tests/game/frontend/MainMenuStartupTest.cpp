// The main menu's start-up and its settings: first run, controls, sound, quality, return paths.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/SettingsStore.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/FirstRun.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "support/TempDir.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::deviceOptions;
using frontend_test::Game;
using namespace game;

namespace {

// Starts the menu scene on fresh or seeded settings and checks what it writes, shows and lets the
// player do. Most tests follow one path: seed the store, call bootMenu(), press buttons or call
// the menu directly, then read settings, sprites and panels. Seeding comes first because the
// start-up code reads the store then. Expected start-up contents are computed by running the real
// first-run code on a separate store, so the comparisons follow changes to its defaults. Timed
// behaviour is driven by advancing the game clock rather than by waiting.
std::map<std::string, int> firstRunKeys() {
  engine::SettingsStore reference;
  Prefs prefs(&reference);
  FirstRun::initialise(prefs, 11);
  return {reference.snapshot().begin(), reference.snapshot().end()};
}

// Copies the store into an ordered map, so two stores compare equal whatever order their snapshots
// have. The begin and end iterators come from two calls, so snapshot() must refer to the same
// container both times.
std::map<std::string, int> contents(const engine::SettingsStore& s) {
  return {s.snapshot().begin(), s.snapshot().end()};
}

// Dereferences the component without a check, so the named object must carry an AudioSource.
float volumeOf(Game& g, const std::string& name) { return g.object(name).getComponent<engine::AudioSource>()->volume; }

// What a start of the menu scene writes: the first run, the two start-up markers, and the
// tutorial marker of the tutorial controller that the menu scene carries.
std::map<std::string, int> menuStartKeys() {
  auto want = firstRunKeys();
  want["firsttimepolicy"] = 1;
  want["fromoldcar"] = 0;
  want["tutoshow"] = 1;
  return want;
}

}  // namespace

TEST(MainMenuStartupTest, AFreshStartWritesTheFirstRunKeysAndTheStartUpMarkersOnly) {
  Game g;
  g.bootMenu();
  g.advance(3.0);
  // Compares the whole store, so an unexpected extra key fails the test just as a missing one
  // does.
  EXPECT_EQ(contents(g.settings()), menuStartKeys());
}

// Runs the complete start through to the menu with a data folder on disk, then reads that folder
// back through a second store.
TEST(MainMenuStartupTest, AFreshDataFolderHoldsExactlyTheStartUpKeysAfterTheSplash) {
  testing_support::TempDir dir;
  {
    auto options = deviceOptions();
    options.dataDir = dir.path();
    Game g(options);
    g.boot();
    // boot() does not go straight to the menu scene as bootMenu() does, so the test waits up to 5
    // s for it and stops if it never comes.
    ASSERT_TRUE(g.host().advanceUntil([&] { return g.sceneName() == "MainMenu"; }, 5.0));
    g.advance(1.0);
  }
  // Opened after the block above has destroyed the Game, so the file is read once its first owner
  // has gone.
  engine::SettingsStore reopened(dir.path() / "settings.db");
  ASSERT_TRUE(reopened.ok()) << reopened.lastError();
  auto want = menuStartKeys();
  want["PServicesDB"] = 0;  // the splash's advertisement decision on this device
  auto seen = contents(reopened);
  // The ad controller resets its own result key when it is created; that key is its business.
  seen.erase("RewardWacthed");
  EXPECT_EQ(seen, want);
}

TEST(MainMenuStartupTest, AFreshStoreShowsTheDefaults) {
  Game g;
  g.bootMenu();
  EXPECT_EQ(g.text("TotalCoins"), "700");
  EXPECT_EQ(g.sprite("SoundBtn"), "SoundOn");
  EXPECT_EQ(g.sprite("ButtonsControlIMG"), "ButtonsSelected");
  EXPECT_EQ(g.menu().currentVehicle, 0);
  EXPECT_TRUE(g.activeSelf("HighlitedImg"));
  EXPECT_FALSE(g.activeSelf("HighlitedImg2"));
  EXPECT_TRUE(engine::Log::contains("unlock level value 0"));
  EXPECT_TRUE(g.active("MainMenuPanel"));
}

TEST(MainMenuStartupTest, TheStoredControlChoiceIsShownAndAnyOtherValueMeansButtons) {
  // 0, 1 and 2 select buttons, steering and tilt. 7 and -3 stand for values above and below that
  // range, and both show buttons.
  const std::pair<int, std::array<const char*, 3>> cases[] = {
      {0, {"ButtonsSelected", "SteeringUnselected", "TiltUnselected"}},
      {1, {"ButtonsUnselected", "SteeringSelected", "TiltUnselected"}},
      {2, {"ButtonsUnselected", "SteeringUnselected", "TiltSelected"}},
      {7, {"ButtonsSelected", "SteeringUnselected", "TiltUnselected"}},
      {-3, {"ButtonsSelected", "SteeringUnselected", "TiltUnselected"}},
  };
  for (const auto& [stored, sprites] : cases) {
    Game g;
    g.settings().setInt("Controls", stored);
    g.bootMenu();
    EXPECT_EQ(g.sprite("ButtonsControlIMG"), sprites[0]) << stored;
    EXPECT_EQ(g.sprite("SteeringControlsIMG"), sprites[1]) << stored;
    EXPECT_EQ(g.sprite("TiltControlsIMG"), sprites[2]) << stored;
  }
}

TEST(MainMenuStartupTest, TheThreeControlButtonsWriteTheirChoice) {
  Game g;
  g.bootMenu();
  g.press("SettingsBtn");
  // Each control image with the name stem of its two sprites.
  const std::pair<const char*, const char*> images[] = {
      {"ButtonsControlIMG", "Buttons"}, {"SteeringControlsIMG", "Steering"}, {"TiltControlsIMG", "Tilt"}};
  // Tilt comes first because buttons are already selected on a fresh store; in this order every
  // press is a real change, and the last one returns to the start.
  const std::pair<const char*, int> presses[] = {
      {"TiltControlsIMG", 2}, {"SteeringControlsIMG", 1}, {"ButtonsControlIMG", 0}};
  for (const auto& [pressed, value] : presses) {
    g.press(pressed);
    EXPECT_EQ(g.setting("Controls"), value);
    for (const auto& [img, stem] : images) {
      // One side is made a std::string so that the text is compared; two char pointers would
      // compare addresses.
      const bool chosen = std::string(img) == pressed;
      EXPECT_EQ(g.sprite(img), std::string(stem) + (chosen ? "Selected" : "Unselected")) << pressed << " → " << img;
    }
  }
}

// Off must silence both music and effects, and on must bring each source back to its own level,
// 0.8 for the music and 1.0 for the button sound, not to one common value.
TEST(MainMenuStartupTest, TheSoundButtonTurnsSoundOffAndOnAgain) {
  Game g;
  g.bootMenu();
  g.press("SoundBtn");
  EXPECT_EQ(g.setting("SoundControl"), 0);
  EXPECT_EQ(g.sprite("SoundBtn"), "SoundOff");
  EXPECT_EQ(volumeOf(g, "BackGroundMusic"), 0.0f);
  EXPECT_EQ(volumeOf(g, "ButtonClickSound"), 0.0f);
  EXPECT_FALSE(g.menu().CheckSound);
  g.press("SoundBtn");
  EXPECT_EQ(g.setting("SoundControl"), 1);
  EXPECT_EQ(g.sprite("SoundBtn"), "SoundOn");
  EXPECT_FLOAT_EQ(volumeOf(g, "BackGroundMusic"), 0.8f);
  EXPECT_FLOAT_EQ(volumeOf(g, "ButtonBackSound"), 1.0f);
}

TEST(MainMenuStartupTest, SoundOffIsRestoredAndAnOddValueLeavesTheSceneAsItIs) {
  {
    Game g;
    g.settings().setInt("FirstTime", 1);
    g.settings().setInt("SoundControl", 0);
    g.bootMenu();
    EXPECT_EQ(g.sprite("SoundBtn"), "SoundOff");
    EXPECT_EQ(volumeOf(g, "BackGroundMusic"), 0.0f);
  }
  // A separate Game for the odd value 4. Sound stays on, so anything but 0 must not be treated as
  // off.
  Game g;
  g.settings().setInt("FirstTime", 1);
  g.settings().setInt("SoundControl", 4);
  g.bootMenu();
  EXPECT_EQ(g.sprite("SoundBtn"), "SoundOn");
  EXPECT_FLOAT_EQ(volumeOf(g, "BackGroundMusic"), 0.8f);
  EXPECT_TRUE(g.menu().CheckSound);
}

TEST(MainMenuStartupTest, QualityLevelAndTheVideoButtonFollowTheMemory) {
  // Memory in MB, quality level, video button. Quality is 0 up to and including 1024, 2 up to and
  // including 3072, and 4 above. The button already appears at 1024, so at that size it is shown
  // while quality is still 0.
  const std::tuple<int, int, bool> cases[] = {
      {512, 0, false}, {1023, 0, false}, {1024, 0, true}, {1025, 2, true},
      {3072, 2, true}, {3073, 4, true},  {8192, 4, true},
  };
  for (const auto& [memory, quality, videoButton] : cases) {
    Game g(deviceOptions(memory));
    g.bootMenu();
    EXPECT_EQ(g.world().qualityLevel(), quality) << memory << " MB";
    EXPECT_EQ(g.activeSelf("RewardAd_MainMenu_Btn"), videoButton) << memory << " MB";
  }
}

TEST(MainMenuStartupTest, ThePointsVideoIsRequestedOnlyWithEnoughMemoryAndClearsTheGarageFlags) {
  for (int memory : {1023, 1024}) {
    Game g(deviceOptions(memory));
    g.bootMenu();
    // These flags are static and outlive a Game, so they are set again in each round; otherwise
    // the second round would start from the cleared values of the first.
    MainMenuManager::CarBuyRewardAd = MainMenuManager::SkinColorBuy_RewardAd = true;
    g.menu().rewardADShow();
    EXPECT_FALSE(MainMenuManager::CarBuyRewardAd);
    EXPECT_FALSE(MainMenuManager::SkinColorBuy_RewardAd);
    // Below the limit the flags are still cleared, but no request is recorded: 1023 leaves 0 and
    // 1024 gives 1.
    EXPECT_EQ(g.setting("RewardAdCallDB"), memory >= 1024 ? 1 : 0) << memory;
  }
}

TEST(MainMenuStartupTest, ReturningThroughModeSelectionOpensThatPanelAndLetsTheShowroomTurn) {
  Game g;
  g.settings().setInt("modeselection", 1);
  g.bootMenu();
  EXPECT_TRUE(g.active("modeSelection"));
  EXPECT_FALSE(g.active("MainMenuPanel"));
  // The marker is used up by this start, so the next one opens the main panel again.
  EXPECT_EQ(g.setting("modeselection"), 0);
  EXPECT_TRUE(g.menu().CameraScript->EnableTouch);
}

TEST(MainMenuStartupTest, FromOldCarOpensTheGarageOnTheNextVehicle) {
  Game g;
  g.settings().setInt("fromoldcar", 1);
  g.bootMenu();
  EXPECT_TRUE(g.active("mainMenu2"));
  EXPECT_FALSE(g.active("MainMenuPanel"));
  EXPECT_EQ(g.menu().currentVehicle, 4);
  EXPECT_EQ(g.setting("fromoldcar"), 0);
  // The vehicle is placed during a frame, not while the menu boots, so one frame has to run before
  // the check.
  g.frames(1);
  EXPECT_NE(g.menu().Player.get(), nullptr) << "the garage step placed the showcase vehicle";
}

TEST(MainMenuStartupTest, TheRaceMarkerPointsAtRaceOnceItsModeOpenedAndBeforeAnyRaceIsWon) {
  // The second marker needs modelocks at 1 and no race progress, so 9/1/0 shows it and 9/1/2 does
  // not. With stunt progress but modelocks at 0, as in 3/0/0, neither is shown.
  const std::tuple<int, int, int, bool, bool> cases[] = {
      // UnlockedLevels, modelocks, UnlockedRaceLevels → HighlitedImg, HighlitedImg2
      {0, 0, 0, true, false},
      {9, 1, 0, false, true},
      {9, 1, 2, false, false},
      {3, 0, 0, false, false},
  };
  for (const auto& [stunt, modelocks, race, marker1, marker2] : cases) {
    Game g;
    g.settings().setInt("UnlockedLevels", stunt);
    g.settings().setInt("modelocks", modelocks);
    g.settings().setInt("UnlockedRaceLevels", race);
    g.bootMenu();
    EXPECT_EQ(g.activeSelf("HighlitedImg"), marker1) << stunt << "/" << modelocks << "/" << race;
    EXPECT_EQ(g.activeSelf("HighlitedImg2"), marker2) << stunt << "/" << modelocks << "/" << race;
  }
}

TEST(MainMenuStartupTest, TheLoadingPictureCoversTheFirstMomentThenTheShowcaseAppears) {
  Game g;
  g.bootMenu();
  EXPECT_TRUE(g.active("LoadingPanel"));
  EXPECT_FALSE(g.activeSelf("heli"));
  // The picture must be gone, and the showcase object visible, within 0.15 s of the start.
  g.advance(0.15);
  EXPECT_FALSE(g.active("LoadingPanel"));
  EXPECT_TRUE(g.activeSelf("heli"));
}

TEST(MainMenuStartupTest, MultiplayerNeedsTheNetwork) {
  Game g;
  g.bootMenu();
  g.press("MenuPlayBtn");
  // Switched off after the menu is up, so the test covers a connection lost later: the check has
  // to happen at the press.
  g.host().device().networkReachable = false;
  g.press("MultiplayerBtn");
  EXPECT_TRUE(g.active("CheckYourInternet"));
  EXPECT_TRUE(g.active("modeSelection"));
  // The notice closes by itself, without a press, and must be gone after 3.05 s.
  g.advance(3.05);
  EXPECT_FALSE(g.active("CheckYourInternet"));

  g.host().device().networkReachable = true;
  g.press("MultiplayerBtn");
  EXPECT_TRUE(g.active("MultiplayerPanel"));
  EXPECT_FALSE(g.active("modeSelection"));
  EXPECT_FALSE(engine::Log::contains("no multiplayer lobby in this scene"));
  EXPECT_TRUE(g.active("ConnectionText")) << "the lobby is connecting";
  g.press("MultiplayerBackBtn");
  EXPECT_TRUE(g.active("modeSelection"));
}

// Goes through the dialogue twice in one Game, so the refusal must leave it ready to open again
// and must not request a quit.
TEST(MainMenuStartupTest, TheExitDialogueGoesBackOrQuits) {
  Game g;
  g.bootMenu();
  g.press("ExitBtn");
  EXPECT_TRUE(g.active("ExitPanel"));
  EXPECT_FALSE(g.active("MainMenuPanel"));
  g.press("ExitNoBtn");
  EXPECT_FALSE(g.active("ExitPanel"));
  EXPECT_TRUE(g.active("MainMenuPanel"));
  EXPECT_FALSE(g.world().quitRequested());
  g.press("ExitBtn");
  g.press("ExitYesBtn");
  EXPECT_TRUE(g.world().quitRequested());
  EXPECT_EQ(g.world().quitStatus(), 0);
}

TEST(MainMenuStartupTest, PlaySendsItsEventAndPausingTheApplicationStopsTime) {
  Game g;
  g.bootMenu();
  g.press("MenuPlayBtn");
  EXPECT_TRUE(g.host().analytics().wasSent("playBtn_click"));
  // The message is given with a space and arrives as an event name with an underscore.
  g.menu().EventMessage("settings opened");
  EXPECT_TRUE(g.host().analytics().wasSent("settings_opened"));
  g.world().setApplicationPaused(true);
  EXPECT_EQ(g.world().time().timeScale, 0.0);
  g.world().setApplicationPaused(false);
  EXPECT_EQ(g.world().time().timeScale, 1.0);
}

// Even with FirstTime stored, the flag must wipe the store and write the first-run values, so
// 12345 points become 700 and car9 disappears.
TEST(MainMenuStartupTest, EraseAllSettingsMakesEveryStartAFirstRun) {
  Game g;
  g.settings().setInt("FirstTime", 1);
  g.settings().setInt("TotalPoints", 12345);
  g.settings().setInt("car9", 1);
  std::string error;
  // Uses bootInto() to get hold of the menu before its first frame. The flag has to be set in that
  // gap, as the frame below is where the erasing takes effect.
  ASSERT_TRUE(g.host().bootInto("MainMenu", &error)) << error;
  g.menu().eraseAllSettings = true;
  g.frames(1);
  EXPECT_EQ(g.setting("TotalPoints"), 700);
  EXPECT_FALSE(g.settings().hasKey("car9"));
}

namespace {
struct StoredValue {
  const char* key;
  int value;
};
class OutOfRangeStoredValue : public ::testing::TestWithParam<StoredValue> {};
}  // namespace

// Whatever a damaged or edited store holds, the menu comes up and every operation is safe.
TEST_P(OutOfRangeStoredValue, NeverBreaksTheMenu) {
  // Each value is followed by the same run of garage and shop operations, so an index taken from
  // the store gets used in many places. Reaching the end without a crash is part of the check.
  const StoredValue& v = GetParam();
  Game g;
  g.settings().setInt("FirstTime", 1);
  g.settings().setInt(v.key, v.value);
  g.bootMenu();
  g.advance(0.5);
  MainMenuManager& m = g.menu();
  EXPECT_GE(m.currentVehicle, 0);
  // The bound comes from the menu's own vehicle count, which covers the stored selections 42 and
  // -1 even if vehicles are added.
  EXPECT_LT(m.currentVehicle, m.vehicleCount());
  m.checkvehicleBody();
  m.NextCar();
  m.PreviousCar();
  m.BuyVehicle();
  // 9 is picked and then bought, as 3 is for the window below, so the buy step works on whatever
  // the pick left behind.
  m.ChangeColor(9);
  m.BuyColor();
  m.WindowChangeColor(3);
  m.BuyWindow();
  m.CheckLockLevels();
  m.SelectCar();
  // These three stand for purchases paid by a video. They are set last and handled by the frames
  // that follow, on top of the state left by the calls above.
  g.settings().setInt("SkinBuy", 1);
  g.settings().setInt("WindowColorBuy", 1);
  g.settings().setInt("Reward_AD_Wacthed_For_Car_Buy", 1);
  g.frames(2);
  EXPECT_GE(g.setting("SelectedVehicle"), 0);
  EXPECT_LT(g.setting("SelectedVehicle"), m.vehicleCount());
  // Buying must never push the points below zero, but a store that began negative may stay there:
  // for -100 the floor is -100, for every other case it is 0.
  EXPECT_GE(g.setting("TotalPoints"), std::min(0, v.key == std::string("TotalPoints") ? v.value : 0));
}

INSTANTIATE_TEST_SUITE_P(Damaged, OutOfRangeStoredValue,
                         ::testing::Values(StoredValue{"CurrentLevel", 999}, StoredValue{"UnlockedLevels", 999},
                                           StoredValue{"UnlockedLevels", -5}, StoredValue{"UnlockedHudelLevels", 999},
                                           StoredValue{"UnlockedRaceLevels", -5},
                                           StoredValue{"UnlockedDerbyLevels", 999},
                                           StoredValue{"UnlockedBikeModes", 999}, StoredValue{"UnlockedBikeModes", -2},
                                           StoredValue{"TotalPoints", -100}, StoredValue{"SelectedVehicle", 42},
                                           StoredValue{"SelectedVehicle", -1}, StoredValue{"vehicle0bodycolor", 999},
                                           StoredValue{"vehicle0windowcolor", -3}, StoredValue{"Controls", 99},
                                           StoredValue{"SoundControl", 7}, StoredValue{"MoveToCity", 5}),
                         [](const ::testing::TestParamInfo<StoredValue>& info) {
                           // Gives names such as "UnlockedLevelsMinus5", because a minus sign is
                           // not allowed in a test name.
                           return std::string(info.param.key) + (info.param.value < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.value));
                         });

TEST(MainMenuStartupTest, ThePointsEventOfTheAdControllerRefreshesTheCoinsUntilTheMenuGoes) {
  Game g;
  // The ad controller comes from the splash and outlives the menu.
  engine::GameObject& ads = g.world().createObject("AdsManager");
  auto& controller = ads.addComponent<game::AdsCallerManager>();
  // Has to come before bootMenu(), whose scene load would otherwise remove the object.
  g.world().keepAcrossLoads(ads);
  g.bootMenu();
  ASSERT_EQ(controller.updateScore_event.listenerCount(), 1u);
  g.settings().setInt("TotalPoints", 900);
  // Changing the setting alone is not what is tested here; the event tells the menu to read the
  // points again.
  controller.updateScore_event.raise();
  EXPECT_EQ(g.text("TotalCoins"), "900");
  // Replaces the menu scene while the controller lives on. A listener left behind would later be
  // called on a menu that no longer exists.
  ASSERT_TRUE(g.world().loadSceneNow("Splash"));
  EXPECT_EQ(controller.updateScore_event.listenerCount(), 0u) << "the menu unsubscribed when it went";
}

TEST(MainMenuStartupTest, ThePlayLoadingPictureStaysThreeSeconds) {
  Game g;
  g.bootMenu();
  // Lets the start-up loading picture disappear first, so the one seen below can only come from
  // the play button.
  g.advance(0.5);
  g.menu().PlayButtonClicked();
  EXPECT_TRUE(g.active("LoadingPanel"));
  g.advance(2.9);
  EXPECT_TRUE(g.active("LoadingPanel"));
  // 2.9 + 0.2 = 3.1 s, just past the three seconds.
  g.advance(0.2);
  EXPECT_FALSE(g.active("LoadingPanel"));
}

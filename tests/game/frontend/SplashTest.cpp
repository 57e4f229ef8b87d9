// The first scene: hand-over timing, the advertisement decision and the analytics start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/BusyIndicator.h"
#include "game/frontend/PlayservicesChecker.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::deviceOptions;
using frontend_test::Game;
using game::PlayservicesChecker;

// Boots the whole game on a simulated device and watches the splash scene from outside, through
// the scene name, the saved settings, object activity and the log. What the splash decides depends
// on the device options and the stored settings, so these are put in place before boot, and the
// game is then stepped by frames or seconds. The advertisement decision is read while the splash
// is still the current scene, before the menu takes over about two seconds in. The parser for the
// interface level is called directly, without a game.
TEST(SplashTest, TheMainMenuTakesOverTwoSecondsAfterTheSplashStarts) {
  Game g;
  g.boot();
  g.frames(1);  // the splash scene starts in its first frame
  const double started = g.world().gameTime();
  ASSERT_TRUE(g.host().advanceUntil([&] { return g.sceneName() == "MainMenu"; }, 5.0));
  const double handOver = g.world().gameTime() - started;
  EXPECT_GE(handOver, 2.0);
  EXPECT_LE(handOver, 2.0 + 3.0 / 60.0) << "an asynchronous load completes at the end of the next frame";
}

TEST(SplashTest, TheBusyIndicatorTurnsFromTheSplashUntilTheMenuIsUp) {
  Game g;
  g.boot();
  g.frames(2);
  auto* busy = g.world().service<engine::BusyIndicator>();
  EXPECT_TRUE(busy->running());
  EXPECT_EQ(busy->style(), engine::BusyIndicator::Style::Large);
  ASSERT_TRUE(g.host().advanceUntil([&] { return g.sceneName() == "MainMenu"; }, 5.0));
  // The scene name changes first; the menu gets one frame of its own before the indicator is
  // expected to have stopped.
  g.frames(1);
  EXPECT_FALSE(busy->running());
}

namespace {

// One device and the decision expected on it. An empty expected value means the launch must not
// write the key, so the outcome then depends on storedBefore: the old value is still there, or the
// key is still missing. The text in what becomes part of the test name, so it must be unique and
// hold just letters, digits and underscores.
struct DeviceCase {
  const char* what;
  int memoryMB;
  bool storeApp;
  std::string os;
  bool queryFails;
  std::optional<int> storedBefore;  // "PServicesDB" before the launch
  std::optional<int> expected;      // nothing: the key is left alone
  bool adsActive;
};

const std::string api29 = "Android OS 10 / API-29 (QKQ1.190910.002)";
const std::string api27 = "Android OS 8.1.0 / API-27 (OPM1.171019.011)";

class AdvertisementDecision : public ::testing::TestWithParam<DeviceCase> {};

}  // namespace

TEST_P(AdvertisementDecision, FollowsTheDevice) {
  const DeviceCase& c = GetParam();
  auto options = deviceOptions(c.memoryMB, c.storeApp, c.os);
  options.device.packageQueryFails = c.queryFails;
  Game g(options);
  if (c.storedBefore) g.settings().setInt("PServicesDB", *c.storedBefore);
  g.boot();
  // One second lies inside the two seconds of the splash, so the decision is made but the menu has
  // not replaced the scene yet.
  g.advance(1.0);
  ASSERT_EQ(g.sceneName(), "Splash");
  if (c.expected) {
    EXPECT_EQ(g.setting("PServicesDB"), *c.expected);
  } else if (c.storedBefore) {
    EXPECT_EQ(g.setting("PServicesDB"), *c.storedBefore);
  } else {
    EXPECT_FALSE(g.settings().hasKey("PServicesDB"));
  }
  EXPECT_EQ(g.activeSelf("AdsManager"), c.adsActive);
}

// The cases sit on the limits of the rule. With the store app, 1024 MB stores 1 and switches the
// ads off, while 1025 MB stores 0 and leaves them on. API 27 at 2048 MB leaves the key alone and
// keeps the ads on, even with a stored 1 or without the store app; at 2049 MB the key is written
// again. An unreadable level falls back to the memory and store result, and a failed package query
// gives 1 without looking at the level.
INSTANTIATE_TEST_SUITE_P(
    Devices, AdvertisementDecision,
    ::testing::Values(DeviceCase{"NoStoreApp4096", 4096, false, api29, false, {}, 1, false},
                      DeviceCase{"Store1024", 1024, true, api29, false, {}, 1, false},
                      DeviceCase{"Store1025", 1025, true, api29, false, {}, 0, true},
                      DeviceCase{"Api27At2048KeepsAFreshStore", 2048, true, api27, false, {}, {}, true},
                      DeviceCase{"Api27At2048KeepsAStoredOne", 2048, true, api27, false, 1, {}, true},
                      DeviceCase{"Api27At2048WithoutStoreKeepsToo", 2048, false, api27, false, {}, {}, true},
                      DeviceCase{"Api27At2049", 2049, true, api27, false, 1, 0, true},
                      DeviceCase{"NoDashInOs", 2048, true, "Android OS 8.1 API27", false, {}, 0, true},
                      DeviceCase{"NoNumberAfterDash", 2048, true, "Android OS 8.1 / API-x7 (OPM1)", false, {}, 0, true},
                      DeviceCase{"QueryFailsSkipsTheInterfaceLevel", 2048, true, api27, true, {}, 1, false}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.what); });

TEST(SplashTest, AnUnreadableOsDescriptionIsLogged) {
  Game g(deviceOptions(4096, true, "Linux without a level"));
  g.boot();
  g.frames(1);
  EXPECT_TRUE(engine::Log::contains("no interface level in OS description"));
  auto* checker = g.world().findObjectOfType<PlayservicesChecker>();
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->devceOperatingNu, 0) << "the scene value stays";
  EXPECT_TRUE(checker->serviceAvailable()) << "the store check already done stays";
}

TEST(SplashTest, InterfaceLevelIsTheNumberInTheThreeCharactersAfterTheFirstDash) {
  // The text after the first dash must be a number once outer blanks are dropped: " 9 " gives 9,
  // but "2 7" has a blank inside and gives nothing. A later dash is not tried, so "first-ab then
  // API-27" fails on "ab ".
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"Android OS 8.1.0 / API-27 (OPM1.171019.011)", 27},
      {"Android OS 4.4 / API-19", 19},
      {"API-8", 8},
      {"API- 9 x", 9},
      {"API-100", 100},
      {"API-1234", 123},  // only three characters are read
      {"API-2 7", std::nullopt},
      {"API-x27", std::nullopt},
      {"API-", std::nullopt},
      {"no dash at all", std::nullopt},
      {"first-ab then API-27", std::nullopt},
  };
  for (const auto& [os, level] : cases) EXPECT_EQ(PlayservicesChecker::parseInterfaceLevel(os), level) << os;
}

TEST(SplashTest, AFailedAnalyticsCheckOnlyLeavesTwoErrorLines) {
  Game g;
  g.host().analytics().setDependencyStatus("UnavailableMissing");
  g.boot();
  g.frames(1);
  // The answer comes from the client's worker thread.
  for (int i = 0; i < 200 && !engine::Log::contains("could not resolve all analytics dependencies"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait above is real time, at most 200 sleeps of 5 ms or about one second, so a missing line
  // fails here instead of hanging.
  EXPECT_TRUE(engine::Log::contains("the analytics client cannot be used"));
  EXPECT_TRUE(engine::Log::contains("could not resolve all analytics dependencies: UnavailableMissing"));
  ASSERT_TRUE(g.host().advanceUntil([&] { return g.sceneName() == "MainMenu"; }, 5.0));
}

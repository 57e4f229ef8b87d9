// The ad controller: single instance, start, request serving, reward routing, banner, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/game/ads/AdsTestGame.h"

using namespace ads_test;
using Format = engine::AdsClient::Format;
using game::AdsCallerManager;
using game::RewardOccasion;

namespace {

// Checks the ad controller from outside, in a booted game with a simulated ad client. A test sets
// an integer key to 1 as a request, runs frames or advances the clock, then reads the keys, the
// client's loads and shows, and the log. Options and starting keys are set before started(),
// because the boot and the controller's start use them. Unless a test delays them, first loads are
// requested in one frame and answered in the next. The result keys below are checked as a group,
// so a reward written to the wrong key fails too.
const std::vector<std::string> kResultKeys = {"RewardWacthed", "RewardWacthed_For_Fuel",
                                              "Reward_AD_Wacthed_For_Car_Buy", "SkinBuy", "WindowColorBuy"};

// Shared by the plain tests here and, as a base class, by the parameterized ones below.
class AdsCallerManagerTest : public AdsTestGame {
 protected:
  // Booted in the splash, started, and every first load answered.
  void started() {
    boot();
    // The first frame starts the controller and sends its loads; the second lets the answers
    // arrive.
    frames(2);
    ASSERT_NE(manager(), nullptr);
  }
  // Counts load requests, including those that failed, because the controller loads videos again
  // through the same rewardBasedVideo member.
  int videoLoads() {
    int n = 0;
    for (auto& l : client().loads()) n += l.format == Format::RewardedVideo;
    return n;
  }
};

}  // namespace

TEST_F(AdsCallerManagerTest, IsTheSingleSceneSurvivingInstance) {
  // The count is static and outlives a test, so it starts from zero here.
  Probe::awoken = 0;
  started();
  AdsCallerManager* first = manager();
  EXPECT_TRUE(first->gameObject().keptAcrossLoads());
  EXPECT_EQ(Probe::awoken, 1) << "the object after the ad controller in the splash still wakes";

  loadScene("Splash");  // the first scene again brings a second controller
  frames(2);
  EXPECT_EQ(manager(), first);
  EXPECT_EQ(host->world().findObjectsOfType<AdsCallerManager>(true).size(), 1u);
  // A second controller that had started would have requested an interstitial of its own and made
  // this 2.
  EXPECT_EQ(created(Format::Interstitial), 1) << "the second one never started";
  // One wake for each load of the splash: the probe beside the surplus controller woke as well.
  EXPECT_EQ(Probe::awoken, 2);

  loadScene("MainMenu");
  loadScene("Game");
  EXPECT_EQ(manager(), first);
  EXPECT_TRUE(first->isActiveAndEnabled());
}

TEST_F(AdsCallerManagerTest, StartsTheClientWithTheRunningPlatformsIdsAndTheGamesRequest) {
  struct Case {
    const char* os;
    const char* prefix;
  };
  // The Windows row stands for a platform that is neither Android nor iOS; it gets the ids with
  // the scene prefix.
  for (const Case c :
       {Case{"Android OS 10 / API-29", "and-"}, Case{"iPhone OS 17.2", "ios-"}, Case{"Windows 11", "scene-"}}) {
    SCOPED_TRACE(c.os);
    // The description must be set before makeHost, which builds the host from these options.
    options.device.osDescription = c.os;
    makeHost();
    // A leftover result is planted so that the 0 expected below shows the start clearing it.
    setKey("RewardWacthed", 1);
    started();
    const std::string p = c.prefix;
    EXPECT_EQ(key("RewardWacthed"), 0);
    EXPECT_EQ(client().appId(), p + "app");
    EXPECT_FALSE(host->world().findAnywhere("VideoNotAvailableMsg")->activeSelf());

    // Loads are recorded in request order, so the indexes below also fix the order: video,
    // interstitial, banner.
    ASSERT_EQ(client().loads().size(), 3u);
    const auto& loads = client().loads();
    EXPECT_EQ(loads[0].format, Format::RewardedVideo);
    EXPECT_EQ(loads[0].unitId, p + "video");
    EXPECT_EQ(loads[1].format, Format::Interstitial);
    EXPECT_EQ(loads[1].unitId, p + "inter");
    EXPECT_EQ(loads[2].format, Format::Banner);
    EXPECT_EQ(loads[2].unitId, p + "banner");
    for (const auto& l : loads) {
      const auto& r = l.request;
      EXPECT_EQ(r.testDevices, (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
      EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
      EXPECT_EQ(r.gender, engine::AdsClient::Gender::Male);
      EXPECT_EQ(r.birthday, (engine::AdsClient::Date{1985, 1, 1}));
      EXPECT_EQ(r.childDirected, false);
      EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
    EXPECT_EQ(manager()->bannerView->position(), engine::AdsClient::Position::Top);
    EXPECT_EQ(manager()->bannerView->size(), client().fullWidthAdaptiveSize());
    EXPECT_TRUE(manager()->interstitial->isLoaded());
    EXPECT_TRUE(manager()->rewardBasedVideo->isLoaded());
    // Each round ends its own host, so the next one starts with a new client and an empty load
    // list.
    host.reset();
  }
}

// LoadAdCallDB is served first and LvlFailedAdCallDB waits a frame. The created count follows: 1
// from the start, 2 after the first frame, 3 after the second.
TEST_F(AdsCallerManagerTest, TwoInterstitialFlagsOfOneFrameAreServedOnTwoFrames) {
  started();
  setKey("LoadAdCallDB", 1);
  setKey("LvlFailedAdCallDB", 1);
  frames(1);
  EXPECT_EQ(key("LoadAdCallDB"), 0);
  EXPECT_EQ(key("LvlFailedAdCallDB"), 1) << "one interstitial flag a frame";
  EXPECT_EQ(shown(Format::Interstitial), 1);
  EXPECT_EQ(created(Format::Interstitial), 2) << "a new one requested after the show";
  frames(1);
  EXPECT_EQ(key("LvlFailedAdCallDB"), 0);
  EXPECT_EQ(created(Format::Interstitial), 3);
}

// A request is a value and not a counter, so setting 1 over 1 leaves nothing extra. Three frames
// give a second serving time to show up if there were one.
TEST_F(AdsCallerManagerTest, AFlagSetTwiceBeforeItIsServedIsServedOnce) {
  started();
  setKey("LoadAdCallDB", 1);
  setKey("LoadAdCallDB", 1);
  frames(3);
  EXPECT_EQ(key("LoadAdCallDB"), 0);
  EXPECT_EQ(shown(Format::Interstitial), 1);
  EXPECT_EQ(created(Format::Interstitial), 2);
}

TEST_F(AdsCallerManagerTest, TheVideoFlagIsServedInTheSameFrameAsAnInterstitialFlag) {
  started();
  setKey("LoadAdCallDB", 1);
  setKey("RewardAdCallDB", 1);
  frames(1);
  EXPECT_EQ(key("LoadAdCallDB"), 0);
  // The key is cleared when the request is taken, not when the video appears.
  EXPECT_EQ(key("RewardAdCallDB"), 0);
  EXPECT_EQ(shown(Format::Interstitial), 1);
  EXPECT_EQ(shown(Format::RewardedVideo), 0) << "the interstitial is on screen; the video waits its turn";
  // One second is enough for the interstitial to end and the waiting video to open.
  host->advance(1.0);
  EXPECT_EQ(shown(Format::RewardedVideo), 1);
}

namespace {

// One row of the routing table: the occasion flags and scene in force when the reward arrives,
// then the key that must become 1 and the points added to the total.
struct RouteCase {
  const char* name;
  bool car, skin, window, fuel;
  const char* scene;
  const char* resultKey;  // "" for none
  int points;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RewardRouting : public AdsCallerManagerTest, public ::testing::WithParamInterface<RouteCase> {};

}  // namespace

TEST_P(RewardRouting, AWatchedVideoWritesTheResultItsOccasionNames) {
  const RouteCase c = GetParam();
  setKey("TotalPoints", 700);
  started();
  // The controller outlives the scene change, so it is started first and then taken to the scene
  // the row names.
  loadScene(c.scene);
  int scoreEvents = 0;
  manager()->updateScore_event.subscribe([&] { ++scoreEvents; });
  RewardOccasion::CarBuyRewardAd = c.car;
  RewardOccasion::SkinColorBuy_RewardAd = c.skin;
  RewardOccasion::WindowColorBuy_RewardAd = c.window;
  RewardOccasion::Extra_Fuel_Video = c.fuel;
  // Taken before the request, so the later check counts only the load that follows the reward.
  const int loadsBefore = videoLoads();
  setKey("RewardAdCallDB", 1);
  host->advance(1.0);  // the video runs 0.5 s

  EXPECT_TRUE(logged("HandleRewardBasedVideoRewarded event received for 10 coins"));
  // Checks all five keys, so a row fails when a second key is written as well as when the right
  // one is missing.
  for (const auto& k : kResultKeys) EXPECT_EQ(key(k), k == c.resultKey ? 1 : 0) << k;
  // The 10 coins in the log are the ad's own reward; the points come from the routing, 700 + 200 =
  // 900 in the main menu rows.
  EXPECT_EQ(key("TotalPoints"), 700 + c.points);
  EXPECT_EQ(scoreEvents, c.points ? 1 : 0);
  EXPECT_EQ(videoLoads(), loadsBefore + 1) << "a new video after a reward";
  EXPECT_TRUE(manager()->rewardBasedVideo->isLoaded());
}

// Together the rows fix the precedence. A single colour flag wins even over the car flag, while
// both colour flags together give nothing, not even main menu points. The car flag comes before
// the main menu, the main menu before fuel, and RewardWacthed is what remains in a level. The row
// names become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardRouting,
    ::testing::Values(RouteCase{"SkinOnly", false, true, false, false, "Game", "SkinBuy", 0},
                      RouteCase{"WindowOnly", false, false, true, false, "Game", "WindowColorBuy", 0},
                      RouteCase{"BothColoursNothing", false, true, true, false, "MainMenu", "", 0},
                      RouteCase{"CarBeforeMainMenu", true, false, false, false, "MainMenu",
                                "Reward_AD_Wacthed_For_Car_Buy", 0},
                      RouteCase{"SkinBeforeCar", true, true, false, false, "MainMenu", "SkinBuy", 0},
                      RouteCase{"MainMenuPoints", false, false, false, false, "MainMenu", "", 200},
                      RouteCase{"MainMenuBeforeFuel", false, false, false, true, "MainMenu", "", 200},
                      RouteCase{"FuelInALevel", false, false, false, true, "Game", "RewardWacthed_For_Fuel", 0},
                      RouteCase{"InALevel", false, false, false, false, "Game", "RewardWacthed", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsCallerManagerTest, EachMainMenuRewardAddsItsPointsAndRaisesTheEventOnce) {
  setKey("TotalPoints", 700);
  started();
  loadScene("MainMenu");
  int scoreEvents = 0;
  const auto id = manager()->updateScore_event.subscribe([&] { ++scoreEvents; });
  for (int i = 1; i <= 2; ++i) {
    // Serving clears the key, so each round sets it again. The total goes 700, 900, 1100 while the
    // event count goes 0, 1, 2.
    setKey("RewardAdCallDB", 1);
    host->advance(1.0);
    EXPECT_EQ(key("TotalPoints"), 700 + 200 * i);
    EXPECT_EQ(scoreEvents, i);
  }
  manager()->updateScore_event.unsubscribe(id);
}

TEST_F(AdsCallerManagerTest, AMainMenuRewardOnANearlyFullTotalSaturates) {
  // Leaves room for 47 points below the largest 32-bit int, so adding 200 must stop at 2147483647
  // instead of wrapping to a negative total.
  setKey("TotalPoints", 2147483600);
  started();
  loadScene("MainMenu");
  setKey("RewardAdCallDB", 1);
  host->advance(1.0);
  EXPECT_EQ(key("TotalPoints"), 2147483647);
}

namespace {

// The parameter is the simulated outcome of a shown video, and it also serves as the test's name.
class VideoNotReplaced : public AdsCallerManagerTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// Only a reward leads to a new video load. After a video that ended without one, the next request
// finds nothing to show and is answered with 2.
TEST_P(VideoNotReplaced, AVideoEndedBeforeItsRewardLeavesLaterRequestsWithNoVideo) {
  options.adRewardedOutcome = GetParam();
  started();
  loadScene("Game");
  setKey("RewardAdCallDB", 1);
  host->advance(1.0);
  EXPECT_EQ(shown(Format::RewardedVideo), 1);
  for (const auto& k : kResultKeys) EXPECT_EQ(key(k), 0) << k;
  // The one load is the one made at the start.
  EXPECT_EQ(videoLoads(), 1) << "no new video was loaded";

  setKey("RewardAdCallDB", 1);
  frames(1);
  // 2 tells the requesting scene that no video was available; 1 would mean a reward.
  EXPECT_EQ(key("RewardWacthed"), 2);
  EXPECT_EQ(shown(Format::RewardedVideo), 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VideoNotReplaced, ::testing::Values("closed", "failed"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(AdsCallerManagerTest, NoVideoLoadedAnswersNoVideo) {
  // A fill rate of 0 makes the loads fail with "No fill", so no video is ever ready.
  options.adFillRate = 0.0;
  started();
  setKey("RewardAdCallDB", 1);
  frames(1);
  EXPECT_EQ(key("RewardAdCallDB"), 0);
  EXPECT_EQ(key("RewardWacthed"), 2);
}

TEST_F(AdsCallerManagerTest, AFreshBannerIsHiddenAtTheEndOfTheFrameItLoadedIn) {
  boot();
  frames(1);  // started: the banner's load is on its way
  std::vector<bool> displayedInUpdate;
  auto& probe = host->world().createObject("BannerProbe").addComponent<Probe>();
  // Records one entry per update, which shows the state in the middle of a frame; code after
  // frames() sees only the end of it.
  probe.onUpdate = [&] { displayedInUpdate.push_back(manager()->bannerView->displayed()); };
  frames(1);  // the probe starts; the banner loads before the frame's updates
  ASSERT_EQ(displayedInUpdate, std::vector<bool>{true});
  EXPECT_TRUE(manager()->bannerView->isLoaded());
  EXPECT_FALSE(manager()->bannerView->displayed()) << "hidden at the end of that frame";
  // The counter has reached 2 once the loaded banner is hidden; when the load fails it stays 0.
  EXPECT_EQ(AdsCallerManager::BannerAdCounter, 2);
  frames(1);
  EXPECT_EQ(displayedInUpdate, (std::vector<bool>{true, false}));

  manager()->RequestBanner();
  frames(2);
  EXPECT_TRUE(manager()->bannerView->displayed()) << "shown when a scene asks";
  manager()->HideBanner();
  EXPECT_FALSE(manager()->bannerView->displayed());
}

TEST_F(AdsCallerManagerTest, ABannerShownBeforeItsLoadFinishedIsHiddenWhenTheLoadCompletes) {
  options.adLoadLatency = 0.5;
  boot();
  frames(1);
  manager()->HideBanner();
  manager()->RequestBanner();  // a scene asks before the load is done
  // Stops as soon as the load completes, so the next check sees the banner right at that point.
  // The limit of 1.0 s leaves room for the 0.5 s latency.
  ASSERT_TRUE(host->advanceUntil([&] { return manager()->bannerView->isLoaded(); }, 1.0));
  EXPECT_FALSE(manager()->bannerView->displayed());
  // More frames show that the banner stays hidden and that the earlier request is not applied
  // late.
  frames(5);
  EXPECT_FALSE(manager()->bannerView->displayed()) << "until a scene asks again";
  manager()->RequestBanner();
  EXPECT_TRUE(manager()->bannerView->displayed());
}

TEST_F(AdsCallerManagerTest, NetworkUnreachableAtStartMakesNoClientObjectsAndDropsRequests) {
  options.device.networkReachable = false;
  boot();
  frames(2);
  // The network returns only after the start, which shows that the controller does not make up for
  // the start it missed.
  host->device().networkReachable = true;
  setKey("LoadAdCallDB", 1);
  setKey("LvlFailedAdCallDB", 1);
  setKey("RewardAdCallDB", 1);
  frames(3);
  // The requests are cleared without an answer: RewardWacthed stays 0 and does not become 2.
  for (const char* k : {"LoadAdCallDB", "LvlFailedAdCallDB", "RewardAdCallDB", "RewardWacthed"})
    EXPECT_EQ(key(k), 0) << k;
  // Direct calls must also cope with the banner and interstitial objects never having been made.
  manager()->RequestBanner();
  manager()->HideBanner();
  manager()->LevelFailedAdCall();
  frames(1);
  EXPECT_FALSE(client().initialized());
  for (Format f : {Format::Banner, Format::Interstitial, Format::RewardedVideo}) EXPECT_EQ(created(f), 0);
  EXPECT_TRUE(client().loads().empty());
  EXPECT_FALSE(logged("Internet Available"));
}

// The two kinds of request differ while offline: the interstitial key stays 1 and is served in the
// first frame back online, while the video key is cleared and its request is lost.
TEST_F(AdsCallerManagerTest, NetworkUnreachableLaterKeepsInterstitialFlagsAndDropsVideoRequests) {
  started();
  EXPECT_TRUE(logged("Internet Available"));
  host->device().networkReachable = false;
  setKey("LoadAdCallDB", 1);
  setKey("RewardAdCallDB", 1);
  frames(3);
  EXPECT_EQ(key("LoadAdCallDB"), 1) << "pending until the network is back";
  EXPECT_EQ(key("RewardAdCallDB"), 0);
  EXPECT_EQ(key("RewardWacthed"), 0) << "the requesting scene shows nothing";
  EXPECT_EQ(shown(Format::RewardedVideo), 0);
  EXPECT_EQ(shown(Format::Interstitial), 0);

  host->device().networkReachable = true;
  frames(1);
  EXPECT_EQ(key("LoadAdCallDB"), 0);
  EXPECT_EQ(shown(Format::Interstitial), 1);
}

TEST_F(AdsCallerManagerTest, NoStoreServicesMeansNoInterstitialAndNoBannerCall) {
  // Set before the start, so the controller runs with this value from its first frame.
  setKey("PServicesDB", 1);
  started();
  EXPECT_FALSE(manager()->bannerView->displayed()) << "the loaded banner was still hidden";
  setKey("LoadAdCallDB", 1);
  setKey("LvlFailedAdCallDB", 1);
  frames(3);
  EXPECT_EQ(key("LoadAdCallDB"), 1);
  EXPECT_EQ(key("LvlFailedAdCallDB"), 1);
  // The direct calls are held back by the same key, not just the requests made through keys.
  manager()->LevelFailedAdCall();
  manager()->LoadAdCall();
  manager()->RequestBanner();
  frames(1);
  EXPECT_EQ(shown(Format::Interstitial), 0);
  EXPECT_FALSE(manager()->bannerView->displayed());

  setKey("RewardAdCallDB", 1);  // the video step does not look at the key
  frames(1);
  EXPECT_EQ(shown(Format::RewardedVideo), 1);
}

TEST_F(AdsCallerManagerTest, NoInterstitialLoadedDropsTheRequestAndAsksForANewOne) {
  // The latency keeps the first interstitial still loading when the request arrives.
  options.adLoadLatency = 0.5;
  boot();
  frames(1);
  setKey("LoadAdCallDB", 1);
  frames(1);
  EXPECT_EQ(key("LoadAdCallDB"), 0);
  EXPECT_EQ(shown(Format::Interstitial), 0);
  // The second is requested although the first has not been answered yet.
  EXPECT_EQ(created(Format::Interstitial), 2);
}

TEST_F(AdsCallerManagerTest, EveryNotificationWritesItsLogLineAndActs) {
  started();
  for (const char* line : {"HandleRewardBasedVideoLoaded event received", "HandleInterstitialLoaded event received",
                           "HandleAdLoaded event received"})
    EXPECT_TRUE(logged(line)) << line;

  manager()->RequestBanner();
  expectClickLogged(*manager()->bannerView);

  setKey("LoadAdCallDB", 1);
  frames(1);
  // The click must come while the interstitial is on screen; it is what causes the LeftApplication
  // line.
  client().clickShowing();
  // Taken after the show, which already requested a replacement, so the added one below comes from
  // the close alone.
  const int before = created(Format::Interstitial);
  // Long enough for the interstitial to close, which also frees the screen for the video requested
  // next.
  host->advance(1.1);
  for (const char* line :
       {"HandleInterstitialOpened event received", "HandleInterstitialLeftApplication event received",
        "HandleInterstitialClosed event received"})
    EXPECT_TRUE(logged(line)) << line;
  EXPECT_EQ(created(Format::Interstitial), before + 1) << "a closed interstitial is replaced";

  setKey("RewardAdCallDB", 1);
  frames(1);
  client().clickShowing();
  host->advance(1.0);
  for (const char* line :
       {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
        "HandleRewardBasedVideoLeftApplication event received",
        "HandleRewardBasedVideoRewarded event received for 10 coins", "HandleRewardBasedVideoClosed event received"})
    EXPECT_TRUE(logged(line)) << line;
}

TEST_F(AdsCallerManagerTest, FailedLoadsAreLoggedWithTheirMessage) {
  options.adFillRate = 0.0;
  started();
  EXPECT_TRUE(logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
  EXPECT_TRUE(logged("HandleInterstitialFailedToLoad event received with message: No fill"));
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_EQ(AdsCallerManager::BannerAdCounter, 0);
  // A failed interstitial is asked for again right away, each time it fails.
  const int before = created(Format::Interstitial);
  // Each frame brings one failure and one new request, so three frames add three interstitials.
  frames(3);
  EXPECT_EQ(created(Format::Interstitial), before + 3);
  EXPECT_EQ(created(Format::Banner), 1) << "a failed banner is not retried";
  EXPECT_EQ(videoLoads(), 1) << "nor a failed video";
}

TEST_F(AdsCallerManagerTest, ALoadedInterstitialHidesTheSkysLoadingAdOverlay) {
  started();
  loadScene("Game");
  engine::GameObject* overlay = host->world().findAnywhere("loadingAd");
  ASSERT_TRUE(overlay->activeSelf());
  manager()->LoadAdCall();  // no sky handed over yet: the next load touches nothing
  frames(1);
  EXPECT_TRUE(overlay->activeSelf());

  // The reference tells the controller which sky to act on; without it the finished load above
  // left the overlay alone.
  manager()->randomscript = engine::refTo(host->world().findAnywhere("Sky")->getComponent<Probe>());
  manager()->LoadAdCall();
  // The overlay goes when the newly requested interstitial has loaded, which takes until this
  // frame.
  frames(1);
  EXPECT_FALSE(overlay->activeSelf());
}

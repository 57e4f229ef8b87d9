// The simulated ad network: answer timing, fill, presentations, outcomes, requests and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/DeviceProfile.h"

using namespace engine;
using Format = AdsClient::Format;
using Outcome = AdsClient::RewardedOutcome;

namespace {

// Steps a simulated ad client in a small world, one frame of 1/60 s at a time, and compares what
// each ad announces with an exact list of strings. The fixture owns the world, the device profile
// and the client, while a Heard subscribes to an ad and records its notifications in order. Tests
// choose the settings, create an ad, subscribe, call load or show, and then run frames, because
// answers are delivered by a later frame and not by the call itself. Counting frames turns
// latencies and viewing times into whole numbers that can be checked exactly.
constexpr double kDt = 1.0 / 60.0;

// Every notification of an ad, as "name" or "name:detail", in the order they arrive.
struct Heard {
  // The subscriptions capture this object's address, so a Heard must not be copied or moved once
  // it listens, and must outlive the frames that may notify it.
  std::vector<std::string> lines;
  void listen(AdsClient::Ad& ad) {
    ad.loaded.subscribe([this] { lines.push_back("loaded"); });
    ad.failedToLoad.subscribe([this](const std::string& m) { lines.push_back("failed:" + m); });
    ad.opening.subscribe([this] { lines.push_back("opening"); });
    ad.closed.subscribe([this] { lines.push_back("closed"); });
    ad.leftApplication.subscribe([this] { lines.push_back("left"); });
  }
  void listen(AdsClient::RewardedVideo& video) {
    // The cast picks the overload for the base class; without it the call would choose this same
    // function again and recurse without end.
    listen(static_cast<AdsClient::Ad&>(video));
    video.started.subscribe([this] { lines.push_back("started"); });
    video.rewarded.subscribe(
        [this](const AdsClient::Reward& r) { lines.push_back("rewarded:" + std::to_string(r.amount) + " " + r.type); });
  }
  size_t count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

// Zero latency puts the answer in the next frame. At 60 frames a second an interstitial then lasts
// 60 frames and a rewarded video 120, which the expected frame counts below rely on.
AdsClient::Settings quick(double latency = 0.0) {
  AdsClient::Settings s;
  s.loadLatency = latency;
  s.interstitialSeconds = 1.0;
  s.rewardedSeconds = 2.0;
  return s;
}

class AdsClientTest : public ::testing::Test {
 protected:
  // Declared before the client, which is built on it, so that the client is destroyed first. The
  // 11 seeds the world's random source.
  World world{WorldConfig{"", 11}};
  std::shared_ptr<DeviceProfile> device = std::make_shared<DeviceProfile>();
  std::unique_ptr<AdsClient> client;

  // The device profile is registered before the first client is made, and the fixture keeps its
  // own pointer so that a test can change the network state later.
  void SetUp() override {
    Log::setup("", false);
    Log::clear();
    world.setService(device);
    use(quick());
  }
  // The world holds only a raw pointer to the client, so the client has to be taken out before its
  // unique_ptr frees it.
  void TearDown() override { world.removeSystem(client.get()); }
  // Swaps in a client with other settings. The old one leaves the world before the assignment
  // destroys it, and ads have to be created after this call, since earlier ones came from the old
  // client.
  void use(AdsClient::Settings s) {
    if (client) world.removeSystem(client.get());
    client = std::make_unique<AdsClient>(world, std::move(s));
    world.addSystem(client.get());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  // Frames until pred holds; the number of frames it took, or -1 after max.
  template <class P>
  int framesUntil(P pred, int max = 2000) {
    // A frame runs before the first check, so counting starts at 1, and a condition that already
    // holds still costs one frame.
    for (int i = 1; i <= max; ++i) {
      world.frame(kDt);
      if (pred()) return i;
    }
    return -1;
  }
  // One frame is enough only with zero latency. Whoever subscribes to the returned ad is too late
  // for its "loaded", so the lists of those tests begin with "opening". EXPECT is used because a
  // fatal ASSERT cannot appear in a function that returns a value.
  std::shared_ptr<AdsClient::Interstitial> loadedInterstitial() {
    auto ad = client->createInterstitial("inter");
    ad->load({});
    frames(1);
    EXPECT_TRUE(ad->isLoaded());
    return ad;
  }
};

struct TimingCase {
  double latency;
  double timeScale;
  int frames;  // frame after the load's that hears the answer
};

class AdsClientTiming : public AdsClientTest, public ::testing::WithParamInterface<TimingCase> {};

}  // namespace

TEST_P(AdsClientTiming, AnswersComeInALaterFrameAfterTheLatencyOfRealTime) {
  const auto c = GetParam();
  use(quick(c.latency));
  // Slows or stops game time only; the expected frame counts show that the latency does not follow
  // it.
  world.time().timeScale = c.timeScale;
  auto banner = client->createBanner("top", {320, 50}, AdsClient::Position::Top);
  Heard heard;
  heard.listen(*banner);
  banner->load({});
  EXPECT_TRUE(heard.lines.empty()) << "never inside the call that caused it";
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_EQ(framesUntil([&] { return !heard.lines.empty(); }), c.frames);
  EXPECT_EQ(heard.lines, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(banner->isLoaded());
}

// At 60 frames a second 0.25 s is 15 frames, whether the time scale is 1 or 0, and 1 s is 60
// frames even at half speed. Zero latency still takes one frame.
INSTANTIATE_TEST_SUITE_P(LatencyAndTimeScale, AdsClientTiming,
                         ::testing::Values(TimingCase{0.0, 1.0, 1}, TimingCase{0.25, 1.0, 15},
                                           TimingCase{0.25, 0.0, 15},  // a paused game still hears back
                                           TimingCase{1.0, 0.5, 60}));

TEST_F(AdsClientTest, ALoadAskedForInsideANotificationIsAnsweredInTheNextFrame) {
  auto ad = client->createInterstitial("inter");
  int loads = 0;
  ad->loaded.subscribe([&] {
    // Only the first answer asks again, otherwise the ad would reload for ever. If the new answer
    // were delivered in the same frame, the count after one frame would already be 2.
    if (++loads == 1) ad->load({});
  });
  ad->load({});
  frames(1);
  EXPECT_EQ(loads, 1);
  frames(1);
  EXPECT_EQ(loads, 2);
}

TEST_F(AdsClientTest, FillRateAndNetworkDecideTheAnswer) {
  struct Case {
    double fill;
    bool reachable;
    const char* heard;
  };
  for (const Case c :
       {Case{1.0, true, "loaded"}, Case{0.0, true, "failed:No fill"}, Case{1.0, false, "failed:Network Error"}}) {
    // Both values change on a client that is already running, so it has to consult them for each
    // load and not just when it is built. A new ad per case keeps an earlier loaded state from
    // leaking into the next.
    client->settings().fillRate = c.fill;
    device->networkReachable = c.reachable;
    auto ad = client->createInterstitial("inter");
    Heard heard;
    heard.listen(*ad);
    ad->load({});
    frames(1);
    EXPECT_EQ(heard.lines, std::vector<std::string>{c.heard}) << "fill " << c.fill << " reachable " << c.reachable;
    EXPECT_EQ(ad->isLoaded(), std::string(c.heard) == "loaded");
  }
}

TEST_F(AdsClientTest, APartialFillRateDrawsFromTheSeededSourceReproducibly) {
  // Builds a separate world for each call, because the random source belongs to the world. The
  // result has one character per answer, '1' for filled and '0' for not, so two runs compare as
  // plain strings.
  auto outcomes = [](std::uint64_t seed) {
    World w{WorldConfig{"", seed}};
    AdsClient::Settings s = quick();
    s.fillRate = 0.4;
    AdsClient c(w, s);
    w.addSystem(&c);
    auto ad = c.createInterstitial("inter");
    std::string seen;
    ad->loaded.subscribe([&] { seen += '1'; });
    ad->failedToLoad.subscribe([&](const std::string&) { seen += '0'; });
    for (int i = 0; i < 400; ++i) {
      ad->load({});
      w.frame(kDt);
    }
    w.removeSystem(&c);
    return seen;
  };
  const std::string a = outcomes(5);
  // 400 loads must give exactly 400 answers, one in the frame after each load.
  ASSERT_EQ(a.size(), 400u);
  const auto filled = std::count(a.begin(), a.end(), '1');
  // A rate of 0.4 over 400 loads gives 160 on average with a standard deviation of about 10, so
  // these bounds lie four deviations away. The draw is fixed by the seed, so the result does not
  // vary between runs.
  EXPECT_GT(filled, 120);
  EXPECT_LT(filled, 200);
  EXPECT_EQ(outcomes(5), a);
  EXPECT_NE(outcomes(6), a);
}

TEST_F(AdsClientTest, AReloadReplacesTheAnswerStillOnItsWay) {
  use(quick(0.5));
  auto ad = client->createInterstitial("inter");
  Heard heard;
  heard.listen(*ad);
  ad->load({});
  frames(20);
  ad->load({});  // restarts the wait
  // The latency is 30 frames. After 20 + 15 = 35 frames the first answer would have been heard,
  // had the reload not replaced it; the second is due at frame 20 + 30 = 50, inside the 20 frames
  // run next.
  frames(15);
  EXPECT_TRUE(heard.lines.empty());
  frames(20);
  EXPECT_EQ(heard.lines, std::vector<std::string>{"loaded"});
}

// The listener is attached before the load, so each list starts with "loaded", while the frame
// count starts only at show.
struct OutcomeCase {
  Outcome outcome;
  std::vector<std::string> heard;
  int framesToEnd;  // frames after show until the last notification
};

class AdsClientOutcomes : public AdsClientTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdsClientOutcomes, ARewardedVideoEndsAsTheSettingsSay) {
  const auto c = GetParam();
  client->settings().rewardedOutcome = c.outcome;
  auto video = client->rewardedVideo();
  EXPECT_EQ(client->rewardedVideo(), video) << "one shared object";
  Heard heard;
  heard.listen(*video);
  video->load({}, "rewarded-unit");
  frames(1);
  ASSERT_TRUE(video->isLoaded());
  video->show();
  EXPECT_FALSE(video->isLoaded()) << "a video shows once";
  // Stops at the frame in which the list reaches its expected length; the three extra frames below
  // would expose any notification too many.
  const int took = framesUntil([&] { return heard.lines.size() == c.heard.size(); });
  EXPECT_EQ(took, c.framesToEnd);
  frames(3);
  EXPECT_EQ(heard.lines, c.heard);
  EXPECT_FALSE(client->showing());
  EXPECT_EQ(client->shownCount(Format::RewardedVideo), 1);
}

// A watched video runs its full 2 s, or 120 frames, and pays the reward before it closes. A closed
// one ends at half of that, frame 60, with no reward. A playback failure arrives one frame after
// show through failedToLoad, never opens, and still counts as shown.
INSTANTIATE_TEST_SUITE_P(Outcomes, AdsClientOutcomes,
                         ::testing::Values(
                             OutcomeCase{
                                 Outcome::Watched, {"loaded", "opening", "started", "rewarded:1 coins", "closed"}, 120},
                             OutcomeCase{Outcome::Closed, {"loaded", "opening", "started", "closed"}, 60},
                             OutcomeCase{Outcome::Failed, {"loaded", "failed:Video playback failed"}, 1}));

TEST_F(AdsClientTest, TheOverlayCountsDownAndItsCloseButtonEndsAVideoWithoutReward) {
  auto video = client->rewardedVideo();
  Heard heard;
  heard.listen(*video);
  video->load({}, "rewarded-unit");
  frames(1);
  video->show();
  ASSERT_TRUE(client->showing());
  EXPECT_EQ(client->showing()->format, Format::RewardedVideo);
  EXPECT_NEAR(client->showing()->remainingSeconds, 2.0, 1e-9);
  frames(30);
  // 30 frames take 0.5 s off the 2 s. The tolerance is wider than just after show because 30 added
  // steps gather rounding error.
  EXPECT_NEAR(client->showing()->remainingSeconds, 1.5, 1e-6);
  client->clickShowing();
  client->closeShowing();
  EXPECT_FALSE(client->showing()) << "the overlay goes at once";
  // Runs well past frame 120, where the reward would have come, so its absence from the list means
  // something.
  frames(200);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"loaded", "opening", "started", "left", "closed"}));
}

TEST_F(AdsClientTest, AFullScreenAdShowsOnlyWhenLoadedAndOneAtATime) {
  auto notReady = client->createInterstitial("inter");
  Heard early;
  early.listen(*notReady);
  // Showing an ad that is not loaded is dropped, not remembered: nothing is announced and nothing
  // is counted.
  notReady->show();
  frames(1);
  EXPECT_TRUE(early.lines.empty());
  EXPECT_FALSE(client->showing());
  EXPECT_EQ(client->shownCount(Format::Interstitial), 0);

  auto first = loadedInterstitial();
  auto video = client->rewardedVideo();
  video->load({}, "video");
  frames(1);
  Heard heard;
  heard.listen(*first);
  heard.listen(*video);
  first->show();
  video->show();  // waits: the interstitial is on screen
  EXPECT_EQ(client->shownCount(Format::Interstitial), 1);
  EXPECT_EQ(client->shownCount(Format::RewardedVideo), 0);
  // The load is used up by the call to show, even while the video is still waiting for its turn.
  EXPECT_FALSE(video->isLoaded());
  ASSERT_TRUE(client->showing());
  EXPECT_EQ(client->showing()->format, Format::Interstitial);
  frames(60);  // the viewer closes the interstitial after 1 s
  ASSERT_TRUE(client->showing());
  EXPECT_EQ(client->showing()->format, Format::RewardedVideo);
  EXPECT_EQ(client->shownCount(Format::RewardedVideo), 1);
  // The video takes the screen in the same frame that ends the interstitial; one more frame lets
  // its own opening and started arrive.
  frames(1);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"opening", "closed", "opening", "started"}));
}

TEST_F(AdsClientTest, ADestroyedInterstitialOnScreenStillReportsItsOpeningAndClosing) {
  // The ad controller destroys its interstitial right after showing it, to load the next.
  auto ad = loadedInterstitial();
  Heard heard;
  heard.listen(*ad);
  ad->show();
  ad->destroy();
  // The weak pointer observes the ad without keeping it alive. After the reset the test holds no
  // reference, so the ad can reach its closing only if something else keeps it until then.
  std::weak_ptr<AdsClient::Interstitial> watch = ad;
  ad.reset();
  EXPECT_EQ(framesUntil([&] { return heard.count("closed") == 1; }), 60);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_FALSE(client->showing());
  EXPECT_TRUE(watch.expired()) << "released once it has closed";
}

TEST_F(AdsClientTest, ADestroyedOrReleasedAdLoadingHearsNothing) {
  auto destroyed = client->createInterstitial("a");
  Heard heard;
  heard.listen(*destroyed);
  destroyed->load({});
  destroyed->destroy();
  auto released = client->createBanner("b", {320, 50}, AdsClient::Position::Top);
  bool releasedHeard = false;
  released->loaded.subscribe([&] { releasedHeard = true; });
  released->load({});
  released.reset();
  // With zero latency both answers would be due in the first frame. The count of pending
  // notifications then shows that they were dropped and are not merely late.
  frames(2);
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_FALSE(releasedHeard);
  EXPECT_EQ(client->pendingNotifications(), 0u);
}

TEST_F(AdsClientTest, ABannerDisplaysOnceLoadedUnlessHiddenAndLeavesWhenDestroyed) {
  auto banner = client->createBanner("top", {320, 50}, AdsClient::Position::Top);
  EXPECT_TRUE(banner->visible()) << "a new banner is visible, as an SDK's is";
  EXPECT_FALSE(banner->displayed());
  banner->load({});
  frames(1);
  EXPECT_TRUE(banner->displayed());
  EXPECT_EQ(client->displayedBanners(), std::vector<const AdsClient::Banner*>{banner.get()});
  banner->hide();
  EXPECT_TRUE(client->displayedBanners().empty());
  banner->show();
  banner->load({});  // a refresh keeps the current content on screen
  EXPECT_TRUE(banner->displayed());

  // Subscribed after the refresh was asked for but before its answer, which is why "loaded" comes
  // first, followed by the three notifications of the click in the same frame.
  Heard heard;
  heard.listen(*banner);
  banner->click();
  frames(1);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
  banner->destroy();
  EXPECT_FALSE(banner->displayed());
  EXPECT_TRUE(client->displayedBanners().empty());
}

TEST_F(AdsClientTest, EveryLoadKeepsItsRequest) {
  const auto request = AdsClient::RequestBuilder()
                           .addTestDevice("SIM")
                           .addKeyword("game")
                           .setGender(AdsClient::Gender::Female)
                           .setBirthday({2000, 2, 29})
                           .tagForChildDirectedTreatment(true)
                           .addExtra("k", "v")
                           .build();
  auto video = client->rewardedVideo();
  video->load(request, "unit-7");
  // No frame has run yet, so the request must be stored by the load call itself, before any
  // answer.
  ASSERT_TRUE(video->lastRequest());
  EXPECT_EQ(video->lastRequest()->keywords, std::vector<std::string>{"game"});
  EXPECT_EQ(video->lastRequest()->birthday, (AdsClient::Date{2000, 2, 29}));
  EXPECT_EQ(video->lastRequest()->childDirected, true);
  EXPECT_EQ(video->unitId(), "unit-7");
  ASSERT_EQ(client->loads().size(), 1u);
  EXPECT_EQ(client->loads().back().format, Format::RewardedVideo);
  EXPECT_EQ(client->loads().back().unitId, "unit-7");
  EXPECT_EQ(client->loads().back().request.extras, (std::map<std::string, std::string>{{"k", "v"}}));

  auto ad = client->createInterstitial("inter");
  // With the video's load this makes 101, of which the history keeps 64. Reloading creates no new
  // ad, so the created count stays at 1.
  for (int i = 0; i < 100; ++i) ad->load({});
  EXPECT_EQ(client->loads().size(), 64u) << "a bounded history";
  EXPECT_EQ(client->createdCount(Format::Interstitial), 1);
}

TEST_F(AdsClientTest, TheAdaptiveBannerSpansTheWidthOfEitherOrientation) {
  EXPECT_EQ(client->fullWidthAdaptiveSize(), (AdsClient::Size{1280, 90}));
  // The size is worked out from the settings at the time of the call: the new width is taken as it
  // is, and the height drops from 90 to 54.
  client->settings().screenWidth = 360;
  client->settings().screenHeight = 640;
  EXPECT_EQ(client->fullWidthAdaptiveSize(), (AdsClient::Size{360, 54}));
}

TEST(AdsClientSettings, ComeFromTheAppSettingsWithSoundFallbacks) {
  Log::setup("", false);
  struct Case {
    const char* json;
    double fill;
    double latency;
    Outcome outcome;
    const char* logged;  // "" when nothing is wrong
  };
  // Missing or unreadable values give the defaults, 1.0, 0.5 and Watched. A latency of -1 becomes
  // 0.0, the nearest allowed value, and not the default 0.5.
  const Case cases[] = {
      {R"({})", 1.0, 0.5, Outcome::Watched, ""},
      {R"({"ads": {"fillRate": 0.3, "loadLatency": 2, "rewardedOutcome": "closed"}})", 0.3, 2.0, Outcome::Closed, ""},
      {R"({"ads": {"rewardedOutcome": "failed"}})", 1.0, 0.5, Outcome::Failed, ""},
      {R"({"ads": {"fillRate": 1.5}})", 1.0, 0.5, Outcome::Watched, "ads/fillRate = 1.5 is out of range"},
      {R"({"ads": {"loadLatency": -1}})", 1.0, 0.0, Outcome::Watched, "ads/loadLatency = -1 is out of range"},
      {R"({"ads": {"fillRate": "most"}})", 1.0, 0.5, Outcome::Watched, "ads/fillRate is not a number"},
      {R"({"ads": {"rewardedOutcome": "skipped"}})", 1.0, 0.5, Outcome::Watched, "\"skipped\" is not watched"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that a warning from an earlier one can neither satisfy nor spoil
    // the check of the log below.
    Log::clear();
    const auto s = AdsClient::settingsFrom(AppConfig(nlohmann::json::parse(c.json)));
    EXPECT_DOUBLE_EQ(s.fillRate, c.fill) << c.json;
    EXPECT_DOUBLE_EQ(s.loadLatency, c.latency) << c.json;
    EXPECT_EQ(s.rewardedOutcome, c.outcome) << c.json;
    if (*c.logged) {
      EXPECT_TRUE(Log::contains(c.logged)) << c.json;
    } else {
      EXPECT_TRUE(Log::lines().empty()) << c.json;
    }
  }
}

// The rectangle banner: memory rule, platform ids, after-frame hiding, store services, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/game/ads/AdsTestGame.h"

using namespace ads_test;
using Format = engine::AdsClient::Format;
using game::RectangleBannerAd_aa;

namespace {

// Drives the rectangle banner that the Game scene places, through the base fixture's host. Device
// and ad options are set before the first boot or setKey, because boot builds a host only when
// there is none yet. After inLevel the banner has loaded and been hidden again, so a test that
// needs it on screen calls RequestBanner first.
class RectangleBannerTest : public AdsTestGame {
 protected:
  // The level scene alone: the rectangle banner needs no ad controller.
  void inLevel() {
    boot("Game");
    // With no load latency the banner starts in the first frame and loads in the second, so both
    // are needed before a test can count on a finished load.
    frames(2);
    ASSERT_NE(rectangle(), nullptr);
  }
  // The view is null when the device has too little memory or had no network at the start, so it
  // is tested before it is asked.
  bool displayed() { return rectangle()->bannerView && rectangle()->bannerView->displayed(); }
};

struct MemoryCase {
  int memoryMB;
  bool banner;
};

class RectangleBannerMemory : public RectangleBannerTest, public ::testing::WithParamInterface<MemoryCase> {};

}  // namespace

TEST_P(RectangleBannerMemory, NeedsMoreThan1024MB) {
  options.device.memoryMB = GetParam().memoryMB;
  inLevel();
  // Showing, hiding and showing again must reuse one banner: the created count stays at 1, or at 0
  // where memory is too small.
  rectangle()->RequestBanner();
  rectangle()->HideBanner();
  rectangle()->RequestBanner();
  EXPECT_EQ(displayed(), GetParam().banner);
  EXPECT_EQ(created(Format::Banner), GetParam().banner ? 1 : 0);
  EXPECT_TRUE(client().initialized()) << "the client is initialised either way";
}

// 1024 and 1025 sit on either side of the limit: exactly 1024 MB gets no banner, one megabyte more
// does.
INSTANTIATE_TEST_SUITE_P(Tiers, RectangleBannerMemory,
                         ::testing::Values(MemoryCase{950, false}, MemoryCase{1024, false}, MemoryCase{1025, true},
                                           MemoryCase{4096, true}),
                         [](const auto& info) { return std::to_string(info.param.memoryMB) + "MB"; });

TEST_F(RectangleBannerTest, TakesTheRunningPlatformsIdsElseTheScenes) {
  struct Case {
    const char* os;
    const char* app;
    const char* unit;
  };
  // The Ubuntu description is neither Android nor iOS, so the ids fall back to the fields written
  // in the scene.
  for (const Case c : {Case{"Android OS 10 / API-29", "and-app", "and-rect"}, Case{"iOS 17", "ios-app", "ios-rect"},
                       Case{"Ubuntu 24.04", "scene-rect-app", "scene-rect"}}) {
    SCOPED_TRACE(c.os);
    options.device.osDescription = c.os;
    makeHost();
    inLevel();
    EXPECT_EQ(client().appId(), c.app);
    ASSERT_TRUE(rectangle()->bannerView);
    EXPECT_EQ(rectangle()->bannerView->unitId(), c.unit);
    EXPECT_EQ(rectangle()->bannerView->size(), engine::AdsClient::Size::mediumRectangle());
    EXPECT_EQ(rectangle()->bannerView->position(), engine::AdsClient::Position::BottomLeft);
    const auto& request = *rectangle()->bannerView->lastRequest();
    EXPECT_EQ(request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(request.extras.at("color_bg"), "9B30FF");
    // Destroys this host before the next is built; the assignment in makeHost alone would
    // construct the new one while the old still lived.
    host.reset();
  }
}

TEST_F(RectangleBannerTest, AFreshBannerIsHiddenAtTheEndOfTheFrameItLoadedIn) {
  boot("Game");
  std::vector<bool> displayedInUpdate;
  auto& probe = host->world().createObject("BannerProbe").addComponent<Probe>();
  // The probe samples in the middle of a frame, which a check between frames cannot do: the banner
  // is up during the second update and gone when that frame ends.
  probe.onUpdate = [&] { displayedInUpdate.push_back(displayed()); };
  frames(2);  // started in the first frame, loaded in the second
  EXPECT_EQ(displayedInUpdate, (std::vector<bool>{false, true}));
  EXPECT_FALSE(displayed());
  EXPECT_EQ(RectangleBannerAd_aa::BannerAdCounter, 2);
  // The automatic hiding happens once per load, so a banner requested afterwards survives the next
  // frame.
  rectangle()->RequestBanner();
  frames(1);
  EXPECT_TRUE(displayed());
}

TEST_F(RectangleBannerTest, ABannerShownBeforeItsLoadFinishedIsHiddenWhenTheLoadCompletes) {
  options.adLoadLatency = 0.5;
  boot("Game");
  // One frame starts the load, and the latency of 0.5 seconds keeps it pending while the banner is
  // hidden and requested below.
  frames(1);
  rectangle()->HideBanner();
  rectangle()->RequestBanner();
  ASSERT_TRUE(host->advanceUntil([&] { return rectangle()->bannerView->isLoaded(); }, 1.0));
  EXPECT_FALSE(displayed());
  frames(5);
  EXPECT_FALSE(displayed());
  // With the load finished, a request shows the banner at once, without a frame in between.
  rectangle()->RequestBanner();
  EXPECT_TRUE(displayed());
}

TEST_F(RectangleBannerTest, NoStoreServicesMeansTheOperationsDoNothing) {
  // The key is in the store before the scene starts. The banner is loaded all the same, since
  // clearing the key below is enough for a request to show it.
  setKey("PServicesDB", 1);
  inLevel();
  rectangle()->RequestBanner();
  EXPECT_FALSE(displayed());
  setKey("PServicesDB", 0);
  rectangle()->RequestBanner();
  EXPECT_TRUE(displayed());
  setKey("PServicesDB", 1);
  // The key blocks hiding as well as showing, so the banner stays on screen.
  rectangle()->HideBanner();
  EXPECT_TRUE(displayed());
}

TEST_F(RectangleBannerTest, NoNetworkAtStartMeansNoBannerForItsLife) {
  options.device.networkReachable = false;
  inLevel();
  // The network returns on the running host's device, but the banner does not try again: it was
  // decided at the start.
  host->device().networkReachable = true;
  rectangle()->RequestBanner();
  frames(2);
  EXPECT_EQ(rectangle()->bannerView, nullptr);
  EXPECT_EQ(created(Format::Banner), 0);
}

TEST_F(RectangleBannerTest, AFailedLoadIsLoggedAndNotRetried) {
  // Takes precedence over the fill rate of 1 in app.json, so the load fails.
  options.adFillRate = 0.0;
  inLevel();
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_EQ(RectangleBannerAd_aa::BannerAdCounter, 0);
  frames(5);
  EXPECT_EQ(created(Format::Banner), 1);
  rectangle()->RequestBanner();
  EXPECT_FALSE(displayed());
}

TEST_F(RectangleBannerTest, ItsNotificationsAreLogged) {
  inLevel();
  EXPECT_TRUE(logged("HandleAdLoaded event received"));
  rectangle()->RequestBanner();
  expectClickLogged(*rectangle()->bannerView);
}

TEST_F(RectangleBannerTest, LeavingTheSceneTakesTheBannerOffTheScreen) {
  inLevel();
  rectangle()->RequestBanner();
  // No ad controller runs in this scene, so the rectangle is the one banner displayed.
  ASSERT_EQ(client().displayedBanners().size(), 1u);
  loadScene("MainMenu");
  EXPECT_TRUE(client().displayedBanners().empty());
}

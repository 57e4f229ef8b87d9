// Where the ad overlay puts banners and the full-screen ad, and what presses on it do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "engine/window/AdOverlay.h"

using namespace engine;
using Box = AdOverlay::Box;
using Position = AdsClient::Position;

namespace {

// Runs an ad client inside a small world and checks two halves of the overlay: the boxes
// AdOverlay::layout computes from the client and a window size, and what pointerDown and pointerUp
// do with a press. The fixture registers the client as a system, so loading and notifications move
// on as frames() steps the world. Layout is static and keeps nothing, while one overlay object
// remembers a press until its release. A true answer means the overlay took the event, false
// leaves it to the game.
constexpr double kDt = 1.0 / 60.0;
// At this size a banner keeps its nominal size in the expected boxes: 320 wide and centred gives x
// from (1280 - 320) / 2 = 480 to 800.
const glm::vec2 kWindow(1280.0f, 720.0f);

class AdOverlayTest : public ::testing::Test {
 protected:
  // Zero latency lets a single frame finish a load. The two durations differ so that the countdown
  // also tells which kind of ad is up.
  void SetUp() override {
    AdsClient::Settings s;
    s.loadLatency = 0.0;
    s.interstitialSeconds = 3.0;
    s.rewardedSeconds = 5.0;
    client = std::make_unique<AdsClient>(world, s);
    world.addSystem(client.get());
  }
  // The world was given a raw pointer, and the client is destroyed before the world because it is
  // declared after it, so it has to be unregistered first.
  void TearDown() override { world.removeSystem(client.get()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  // Returns with the ad already shown for one frame, so 3 - 1/60 = 2.98 s are left. Callers may
  // drop the returned pointer: the ad stays up and the counters still hear it.
  std::shared_ptr<AdsClient::Interstitial> showInterstitial() {
    auto ad = client->createInterstitial("inter");
    ad->loaded.subscribe([] {});
    ad->closed.subscribe([this] { ++closedHeard; });
    ad->leftApplication.subscribe([this] { ++leftHeard; });
    ad->load({});
    frames(1);
    ad->show();
    frames(1);
    return ad;
  }
  static glm::vec2 centre(const Box& b) { return (b.min + b.max) * 0.5f; }

  World world{WorldConfig{"", 3}};
  std::unique_ptr<AdsClient> client;
  AdOverlay overlay;
  int closedHeard = 0;
  int leftHeard = 0;
};

// Expected corners in window pixels with y running down: a top banner starts at y = 0 and a bottom
// one ends at the window's height.
struct BannerCase {
  Position position;
  AdsClient::Size size;
  glm::vec2 window;
  glm::vec2 min, max;
};

class AdOverlayBanner : public AdOverlayTest, public ::testing::WithParamInterface<BannerCase> {};

}  // namespace

TEST_P(AdOverlayBanner, SitsAtItsPositionScaledToTheWindow) {
  const BannerCase c = GetParam();
  auto banner = client->createBanner("b", c.size, c.position);
  banner->load({});
  frames(1);
  const AdOverlay::Layout l = AdOverlay::layout(*client, c.window);
  // An assertion rather than an expectation, since the next lines index the first banner.
  ASSERT_EQ(l.banners.size(), 1u);
  EXPECT_EQ(l.banners[0].box.min, c.min);
  EXPECT_EQ(l.banners[0].box.max, c.max);
  EXPECT_FALSE(l.banners[0].label.empty());
  EXPECT_FALSE(l.fullScreen) << "a banner is no full-screen ad";
}

// Centred boxes split what is left over: (1280 - 300) / 2 = 490 and (720 - 250) / 2 = 235. At 640
// x 360 the banner shrinks to 150 x 125, so its corner is 640 - 150 = 490 and 360 - 125 = 235, the
// same numbers by coincidence. At 640 x 720 just the width is halved, yet both sides of the banner
// are.
INSTANTIATE_TEST_SUITE_P(Positions, AdOverlayBanner,
                         ::testing::Values(BannerCase{Position::Top, {320, 50}, kWindow, {480, 0}, {800, 50}},
                                           BannerCase{Position::Bottom, {320, 50}, kWindow, {480, 670}, {800, 720}},
                                           BannerCase{Position::BottomLeft, {300, 250}, kWindow, {0, 470}, {300, 720}},
                                           BannerCase{Position::TopRight, {300, 250}, kWindow, {980, 0}, {1280, 250}},
                                           BannerCase{Position::Center, {300, 250}, kWindow, {490, 235}, {790, 485}},
                                           // Half the screen: half the size, still in its corner.
                                           BannerCase{
                                               Position::BottomRight, {300, 250}, {640, 360}, {490, 235}, {640, 360}},
                                           // A window of another shape keeps the banner's proportions.
                                           BannerCase{Position::TopLeft, {300, 250}, {640, 720}, {0, 0}, {150, 125}},
                                           // Wider than the window: clipped to it.
                                           BannerCase{Position::Top, {2000, 50}, kWindow, {0, 0}, {1280, 50}}));

// Puts three banners in three states at different positions, so the one box left in the layout
// shows which state counts as displayed.
TEST_F(AdOverlayTest, OnlyDisplayedBannersAreDrawn) {
  auto waiting = client->createBanner("waiting", {320, 50}, Position::Top);  // never loaded
  auto hidden = client->createBanner("hidden", {320, 50}, Position::Bottom);
  auto shown = client->createBanner("shown", AdsClient::Size::mediumRectangle(), Position::BottomLeft);
  hidden->load({});
  shown->load({});
  frames(1);
  // No frame runs between this call and the layout, so hiding has to count at once.
  hidden->hide();
  const AdOverlay::Layout l = AdOverlay::layout(*client, kWindow);
  ASSERT_EQ(l.banners.size(), 1u);
  EXPECT_EQ(l.banners[0].label, "Ad 300x250");
  EXPECT_EQ(l.banners[0].box.min, glm::vec2(0, 470));
}

TEST_F(AdOverlayTest, FullScreenAdCoversTheWindowWithACountdownAndACloseButtonTopRight) {
  EXPECT_FALSE(AdOverlay::layout(*client, kWindow).fullScreen);
  auto ad = showInterstitial();
  auto l = AdOverlay::layout(*client, kWindow);
  ASSERT_TRUE(l.fullScreen);
  EXPECT_EQ(l.fullScreen->format, AdsClient::Format::Interstitial);
  EXPECT_EQ(l.fullScreen->title, "Advertisement");
  EXPECT_EQ(l.fullScreen->screen.max, kWindow);
  EXPECT_EQ(l.fullScreen->countdown, "3") << "2.98 s left reads as 3";
  const Box close = l.fullScreen->closeButton;
  // The button must lie in the right fifth, beyond x = 1024, and in the top fifth, above y = 144,
  // without leaving the window. The test leaves its exact size open.
  EXPECT_GT(close.min.x, kWindow.x * 0.8f);
  EXPECT_LT(close.max.y, kWindow.y * 0.2f);
  EXPECT_LE(close.max.x, kWindow.x);
  EXPECT_GE(close.min.y, 0.0f);

  // The countdown rounds up: 61 frames after the show 3 - 61/60 = 1.98 s are left, which reads as
  // 2.
  frames(60);
  EXPECT_EQ(AdOverlay::layout(*client, kWindow).fullScreen->countdown, "2");
  // That makes 181 frames, or 3.02 s, just past the three seconds of the ad.
  frames(120);  // the viewer is done: the ad closes by itself
  EXPECT_FALSE(AdOverlay::layout(*client, kWindow).fullScreen);
}

TEST_F(AdOverlayTest, RewardedVideoIsTitledAsOne) {
  auto video = client->rewardedVideo();
  video->load({}, "video");
  frames(1);
  video->show();
  frames(1);
  auto l = AdOverlay::layout(*client, kWindow);
  ASSERT_TRUE(l.fullScreen);
  EXPECT_EQ(l.fullScreen->title, "Rewarded video");
  // One frame of the five seconds is gone, and 4.98 rounds up to 5.
  EXPECT_EQ(l.fullScreen->countdown, "5");
}

TEST_F(AdOverlayTest, PressAndReleaseOnCloseClosesTheAd) {
  showInterstitial();
  // Taken while the ad is up, because fullScreen is empty once it has closed and could not be
  // dereferenced.
  const glm::vec2 at = centre(AdOverlay::layout(*client, kWindow).fullScreen->closeButton);
  EXPECT_TRUE(overlay.pointerDown(*client, at, kWindow));
  EXPECT_TRUE(client->showing()) << "closing waits for the release";
  EXPECT_TRUE(overlay.pointerUp(*client, at, kWindow));
  // The ad is down as soon as the release is handled, but its closed notification is counted after
  // the next frame.
  EXPECT_FALSE(client->showing());
  frames(1);
  EXPECT_EQ(closedHeard, 1);
  EXPECT_EQ(leftHeard, 0);
  EXPECT_FALSE(overlay.pointerDown(*client, at, kWindow)) << "with no ad up the game gets the press";
}

// Press and release must hit the same target to act. Each mixed pair is still swallowed whole, so
// the game sees neither half.
TEST_F(AdOverlayTest, DraggingOffTheCloseButtonKeepsTheAdAndAClickOnItsBodyLeavesTheGame) {
  showInterstitial();
  const glm::vec2 close = centre(AdOverlay::layout(*client, kWindow).fullScreen->closeButton);
  const glm::vec2 body = kWindow * 0.5f;
  EXPECT_TRUE(overlay.pointerDown(*client, close, kWindow));
  EXPECT_TRUE(overlay.pointerUp(*client, body, kWindow));
  frames(1);
  EXPECT_TRUE(client->showing());
  EXPECT_EQ(leftHeard, 0);

  EXPECT_TRUE(overlay.pointerDown(*client, body, kWindow));
  EXPECT_TRUE(overlay.pointerUp(*client, body, kWindow));
  frames(1);
  EXPECT_TRUE(client->showing());
  EXPECT_EQ(leftHeard, 1);
  EXPECT_EQ(closedHeard, 0);

  // Pressed on the body, released on close: neither a close nor a click.
  EXPECT_TRUE(overlay.pointerDown(*client, body, kWindow));
  EXPECT_TRUE(overlay.pointerUp(*client, close, kWindow));
  frames(1);
  EXPECT_TRUE(client->showing());
  EXPECT_EQ(leftHeard, 1);
}

TEST_F(AdOverlayTest, AReleaseAfterTheAdWentAwayIsStillSwallowed) {
  showInterstitial();
  EXPECT_TRUE(overlay.pointerDown(*client, kWindow * 0.5f, kWindow));
  // The ad goes away between press and release, so the overlay has to answer the release from its
  // own memory of the press.
  client->closeShowing();
  EXPECT_TRUE(overlay.pointerUp(*client, kWindow * 0.5f, kWindow)) << "its press never reached the game";
  // That memory covers one release. A second one without a press belongs to the game again.
  EXPECT_FALSE(overlay.pointerUp(*client, kWindow * 0.5f, kWindow));
  frames(1);
  EXPECT_EQ(leftHeard, 0);
}

TEST_F(AdOverlayTest, AClickOnABannerOpensItAndLeavesTheGameForAMoment) {
  auto banner = client->createBanner("rect", AdsClient::Size::mediumRectangle(), Position::BottomLeft);
  std::vector<std::string> heard;
  banner->opening.subscribe([&] { heard.push_back("opening"); });
  banner->leftApplication.subscribe([&] { heard.push_back("left"); });
  banner->closed.subscribe([&] { heard.push_back("closed"); });
  banner->load({});
  frames(1);
  // The box spans (0, 470) to (300, 720), so the window's centre at (640, 360) used below lies
  // outside it.
  const Box box = AdOverlay::layout(*client, kWindow).banners.at(0).box;
  EXPECT_FALSE(overlay.pointerDown(*client, kWindow * 0.5f, kWindow)) << "a press beside it is the game's";
  EXPECT_FALSE(overlay.pointerUp(*client, kWindow * 0.5f, kWindow));

  // Pressed on it but released off it: no click, and the game sees neither half.
  EXPECT_TRUE(overlay.pointerDown(*client, centre(box), kWindow));
  EXPECT_TRUE(overlay.pointerUp(*client, kWindow * 0.5f, kWindow));
  frames(1);
  EXPECT_TRUE(heard.empty());

  EXPECT_TRUE(overlay.pointerDown(*client, centre(box), kWindow));
  EXPECT_TRUE(overlay.pointerUp(*client, centre(box), kWindow));
  EXPECT_TRUE(heard.empty()) << "notifications come in a later frame";
  frames(1);
  // One frame delivers all three notifications, and the order is part of the check.
  EXPECT_EQ(heard, (std::vector<std::string>{"opening", "left", "closed"}));

  // A banner hidden between press and release takes the release but is not clicked.
  heard.clear();
  EXPECT_TRUE(overlay.pointerDown(*client, centre(box), kWindow));
  banner->hide();
  EXPECT_TRUE(overlay.pointerUp(*client, centre(box), kWindow));
  frames(1);
  EXPECT_TRUE(heard.empty());
}

// The ad overlay in a real window: it is drawn over the game and its close button takes clicks.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/AdsClient.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/window/AdOverlay.h"
#include "tests/engine/window/WindowFixture.h"
#include "tests/support/SdlEvents.h"

using namespace engine;

namespace {

// Plays real SDL mouse events through a window and compares its pixels before and after an ad
// appears. The base fixture supplies the world, window and scene, and this one adds an ad client
// as both service and system. A test queues clicks, then calls step() to have them handled and a
// new picture drawn. The ad's effect is read from three places: the client's state, the scene's
// click counter and the share of pixels that changed.
class AdOverlayWindowTest : public render_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by itself
    // before it uses the window.
    if (IsSkipped()) return;
    AdsClient::Settings s;
    s.loadLatency = 0.0;
    s.interstitialSeconds = 30.0;  // long enough that only the close button ends it
    ads = std::make_shared<AdsClient>(world, s);
    // The window is not handed the client directly; the world is the link between them.
    world.setService(ads);
    world.addSystem(ads.get());
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when ads is still null.
    if (ads) world.removeSystem(ads.get());
  }
  // Queues both halves of a click without handling them, so the next step sees a whole click.
  // Coordinates are cut to whole pixels and run from the top left, as in the layout.
  void click(const glm::vec2& at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = testing_support::mouseEvent(type, static_cast<int>(at.x), static_cast<int>(at.y));
      SDL_PushEvent(&e);
    }
  }
  glm::vec2 windowSize() const {
    const glm::ivec2 s = window->size();
    return {static_cast<float>(s.x), static_cast<float>(s.y)};
  }
  // Share of RGBA pixels whose red, green and blue differ by more than 24 in sum; alpha is
  // ignored. Differences of 8, 8 and 8 do not count, 8, 8 and 9 do. Pictures of unequal size, or
  // empty ones, count as wholly changed.
  static double changedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); i += 4)
      if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
  }

  std::shared_ptr<AdsClient> ads;
};

}  // namespace

TEST_F(AdOverlayWindowTest, ClickOnCloseClosesTheAdAndPressesOnTheAdNeverReachTheGame) {
  step(2);
  const std::vector<std::uint8_t> game = window->framePixels();
  auto ad = ads->createInterstitial("inter");
  int closed = 0;
  ad->closed.subscribe([&] { ++closed; });
  ad->load({});
  step();
  ad->show();
  step(2);
  ASSERT_TRUE(ads->showing());
  EXPECT_GT(changedShare(game, window->framePixels()), 0.5) << "the ad covers the game";

  // The play button lies under the ad: a click there is a click on the ad.
  glm::vec2 play(-1.0f);
  // Corners 0 and 2 are opposite, so their midpoint is the centre. The start value of -1 survives
  // if the button was not drawn, and the assertion below then stops the test.
  for (const auto& e : window->ui().elements())
    if (e.object == scene->playButton) play = (e.corners[0] + e.corners[2]) * 0.5f;
  ASSERT_GE(play.x, 0.0f);
  click(play);
  step();
  EXPECT_EQ(scene->clicks, 0);
  EXPECT_TRUE(world.input().pointerEvents().empty());
  ASSERT_TRUE(ads->showing());

  const auto layout = AdOverlay::layout(*ads, windowSize());
  ASSERT_TRUE(layout.fullScreen);
  click((layout.fullScreen->closeButton.min + layout.fullScreen->closeButton.max) * 0.5f);
  step(2);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(closed, 1);
  EXPECT_LT(changedShare(game, window->framePixels()), 0.05) << "the game is back";
}

TEST_F(AdOverlayWindowTest, DisplayedBannerIsDrawnAtItsPlace) {
  step(2);
  const std::vector<std::uint8_t> before = window->framePixels();
  auto banner = ads->createBanner("rect", AdsClient::Size::mediumRectangle(), AdsClient::Position::BottomRight);
  banner->load({});
  step(2);
  const std::vector<std::uint8_t> after = window->framePixels();
  const glm::ivec2 px = window->size();
  // The bottom-right corner changed (rows run bottom up), the top-left did not.
  auto at = [&](const std::vector<std::uint8_t>& p, int x, int y) {
    // Four bytes a pixel, row by row: in a window 1280 wide, x = 1240 and y = 40 give (40 * 1280 +
    // 1240) * 4 = 209760.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(px.x) + static_cast<size_t>(x)) * 4;
    return glm::ivec3(p[i], p[i + 1], p[i + 2]);
  };
  // 40 pixels in from both edges is well inside the banner. The second probe uses a high y, which
  // is near the top because rows run bottom up.
  EXPECT_NE(at(before, px.x - 40, 40), at(after, px.x - 40, 40));
  EXPECT_EQ(at(before, 10, px.y - 10), at(after, 10, px.y - 10));
}

// Every scene whose level controller shows the rectangle banner places one: pausing a level of
// the game's own content puts both banners on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/modes/race/RaceModeIGM.h"
#include "tests/support/SceneJson.h"

namespace {

// One scene to pause, with the level stored for it. Each case boots the splash for the ad
// controller, moves on to its scene, clicks the real pause button and then expects the rectangle
// and the standard banner together on screen.
struct BannerScene {
  const char* name;
  const char* scene;
  int level;
};

class RectangleBannerScenes : public ::testing::TestWithParam<BannerScene> {};

TEST_P(RectangleBannerScenes, PausingALevelShowsBothBanners) {
  const BannerScene c = GetParam();
  // A static flag, so it holds across hosts; it is cleared before the scene starts and set to true
  // again at the end.
  game::RaceModeIGM::restartFirstTime = false;
  aerotrack::GameHost host(testing_support::hostOptions(4096, aerotrack::GameHost::defaultContentDir()));
  // Both keys go into the store before the boot, so they are there when the level's controller
  // starts.
  host.settings().setInt("CurrentLevel", c.level);
  host.settings().setInt("SetControlDB", 1);
  std::string err;
  ASSERT_TRUE(host.bootInto("Splash", &err)) << err;  // the ad controller comes from the splash
  ASSERT_TRUE(host.world().loadScene(c.scene));
  // This second also lets the requested scene change take effect, which the next check confirms.
  host.advance(1.0);  // the banners have loaded
  ASSERT_EQ(host.world().activeScene()->name(), c.scene);
  auto* rectangle = host.world().findObjectOfType<game::RectangleBannerAd_aa>();
  ASSERT_NE(rectangle, nullptr) << c.scene << " places no rectangle banner";
  engine::GameObject* pause = host.world().findAnywhere("PauseBtn");
  ASSERT_NE(pause, nullptr);
  // The click returns the problems it met as a list. The first is read only when the assertion
  // fails, so an empty list is never accessed.
  const auto problems = pause->getComponent<engine::Button>()->click();
  ASSERT_TRUE(problems.empty()) << problems.front();
  host.frame();
  ASSERT_TRUE(rectangle->bannerView);
  EXPECT_TRUE(rectangle->bannerView->displayed()) << "the pause panel shows the rectangle banner";
  auto* ads = game::AdsCallerManager::_instance.get();
  ASSERT_NE(ads, nullptr);
  // Two displayed banners mean the rectangle checked above and one more.
  EXPECT_EQ(host.world().service<engine::AdsClient>()->displayedBanners().size(), 2u) << "and the standard one";
  game::RaceModeIGM::restartFirstTime = true;
}

// The case name is separate from the scene name because a gtest parameter name may not contain
// spaces, as "Scene Day Bike" does.
INSTANTIATE_TEST_SUITE_P(Content, RectangleBannerScenes,
                         ::testing::Values(BannerScene{"Game", "Game", 1}, BannerScene{"HurdelMode", "HurdelMode", 2},
                                           BannerScene{"SecondMode", "SecondMode", 1},
                                           BannerScene{"BikeMode", "BikeMode", 0},
                                           BannerScene{"DerbyMode", "DerbyMode", 1},
                                           BannerScene{"BikeFreeMode", "BikeFreeMode", 0},
                                           BannerScene{"SceneDayBike", "Scene Day Bike", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

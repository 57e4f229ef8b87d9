// A small game for the ad controllers' tests: splash with the ad controller, main menu, a level.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/Log.h"
#include "engine/platform/AdsClient.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/RewardOccasion.h"
#include "support/TempDir.h"

namespace ads_test {

// Counts its awakening, and runs a probe in its update (to look inside a frame).
struct Probe : engine::Component {
  static inline int awoken = 0;
  std::function<void()> onUpdate;
  void awake() override { ++awoken; }
  void update() override {
    if (onUpdate) onUpdate();
  }
};

inline const char* kAppJson = R"({"ads": {
  "fillRate": 1, "loadLatency": 0, "rewardedOutcome": "watched",
  "interstitialSeconds": 1, "rewardedSeconds": 0.5, "rewardType": "coins", "rewardAmount": 10,
  "android": {"appId": "and-app", "bannerId": "and-banner", "interstitialId": "and-inter",
              "rewardedId": "and-video", "rectangleBannerId": "and-rect"},
  "ios": {"appId": "ios-app", "bannerId": "ios-banner", "interstitialId": "ios-inter",
          "rewardedId": "ios-video", "rectangleBannerId": "ios-rect"}}})";

inline const char* kSplash = R"({"scene": "Splash", "objects": [
  {"name": "AdsManager", "components": [{"type": "AdsCallerManager", "fields": {
      "appId": "scene-app", "bannerUnitId": "scene-banner", "interstitialUnitId": "scene-inter",
      "rewardedVideoUnitId": "scene-video", "VideoNotAvailableMsg": "@AdsManager/VideoNotAvailableMsg"}}],
   "children": [{"name": "VideoNotAvailableMsg"}]},
  {"name": "AfterAdsManager", "components": [{"type": "Probe"}]}]})";

inline const char* kMainMenu = R"({"scene": "MainMenu", "objects": [{"name": "MainMenuManager"}]})";

inline const char* kGame = R"({"scene": "Game", "objects": [
  {"name": "Sky", "components": [{"type": "Probe"}]},
  {"name": "loadingAd"},
  {"name": "RectangleBanner", "components": [{"type": "RectangleBannerAd_aa", "fields": {
      "appId": "scene-rect-app", "bannerUnitId": "scene-rect"}}]}]})";

// Builds the content folder and a game host on it; each test boots when its options are set.
class AdsTestGame : public ::testing::Test {
 protected:
  testing_support::TempDir content;
  aerotrack::HostOptions options;
  std::unique_ptr<aerotrack::GameHost> host;

  void SetUp() override {
    content.write("build.json", R"({"scenes": ["Splash", "MainMenu", "Game"]})");
    content.write("app.json", kAppJson);
    content.write("scenes/Splash.json", kSplash);
    content.write("scenes/MainMenu.json", kMainMenu);
    content.write("scenes/Game.json", kGame);
    options.contentDir = content.path();
    clearOccasions();
  }
  void TearDown() override {
    host.reset();
    clearOccasions();
  }
  static void clearOccasions() {
    game::RewardOccasion::CarBuyRewardAd = false;
    game::RewardOccasion::SkinColorBuy_RewardAd = false;
    game::RewardOccasion::WindowColorBuy_RewardAd = false;
    game::RewardOccasion::Extra_Fuel_Video = false;
  }

  // A host on the content with the options so far; keys written before the scene loads.
  void makeHost() {
    host = std::make_unique<aerotrack::GameHost>(options);
    host->world().registry().add<Probe>("Probe");
    engine::Log::clear();
  }
  void boot(const std::string& scene = "Splash") {
    if (!host) makeHost();
    std::string error;
    ASSERT_TRUE(host->bootInto(scene, &error)) << error;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame();
  }
  void loadScene(const std::string& name) {
    ASSERT_TRUE(host->world().loadScene(name));
    frames(1);
    ASSERT_EQ(host->world().activeScene()->name(), name);
  }
  engine::AdsClient& client() { return *host->world().service<engine::AdsClient>(); }
  game::AdsCallerManager* manager() { return game::AdsCallerManager::_instance.get(); }
  game::RectangleBannerAd_aa* rectangle() { return host->world().findObjectOfType<game::RectangleBannerAd_aa>(); }
  int key(const std::string& k) { return host->settings().getInt(k, 0); }
  // Before the boot, a key stands for what an earlier run or scene left in the store.
  void setKey(const std::string& k, int v) {
    if (!host) makeHost();
    host->settings().setInt(k, v);
  }
  int shown(engine::AdsClient::Format f) { return client().shownCount(f); }
  int created(engine::AdsClient::Format f) { return client().createdCount(f); }
  bool logged(const std::string& line) { return engine::Log::contains(line); }
  // A player's click on a shown banner: its opening, its closing and the player leaving the app
  // are each logged by the next frame.
  void expectClickLogged(engine::AdsClient::Banner& banner) {
    banner.click();
    frames(1);
    for (const char* line :
         {"HandleAdOpened event received", "HandleAdClosed event received", "HandleAdLeftApplication event received"})
      EXPECT_TRUE(logged(line)) << line;
  }
};

}  // namespace ads_test

// The scene-surviving ad controller: serves interstitial and rewarded-video requests.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdsClient.h"

namespace engine {
class GameObject;
}

namespace game {

// Made in the splash scene and kept for the whole run; the only place that talks to the ads
// client for the top banner, the interstitials and the rewarded videos. Scenes ask for
// interstitials and videos through flag keys of the settings store, which this controller
// serves every frame; video results go back through result keys. Banners are shown and
// hidden by direct calls.
class AdsCallerManager : public engine::Component {
 public:
  // The single live instance; reads null before the splash made one and after it is gone.
  static inline engine::Ref<AdsCallerManager> _instance;
  // 0 not loaded, 1 just loaded, 2 loaded and hidden.
  static inline int BannerAdCounter = 0;

  std::shared_ptr<engine::AdsClient::Banner> bannerView;
  std::shared_ptr<engine::AdsClient::Interstitial> interstitial;
  std::shared_ptr<engine::AdsClient::RewardedVideo> rewardBasedVideo;

  // The active advertising ids: as the scene sets them, replaced at creation by the running
  // platform's ids from the app settings ("ads/android/…", "ads/ios/…").
  std::string appId;
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedVideoUnitId;

  // The level's sky controller, handed over by the level controllers. Its loading-ad overlay
  // (the object "loadingAd" of the sky's scene) is hidden when an interstitial has loaded.
  engine::Ref<engine::Component> randomscript;
  engine::Ref<engine::GameObject> VideoNotAvailableMsg;

  // Raised after a rewarded video watched in the main menu has added its 200 points.
  engine::Event<> updateScore_event;

  void RequestBanner();
  void HideBanner();
  void LoadAdCall();
  void LevelFailedAdCall();
  void RewardedAdShowMultiple();

  void RequestRewardBasedVideo();
  void RequestInterstitial();
  void InitBanner();
  // The request every load sends.
  static engine::AdsClient::Request CreateAdRequest();

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  bool adsOff() const { return adsOff_; }
  void showInterstitialIfLoaded();
  void routeReward();
  void subscribeRewardedVideo();
  void hideLoadingAd();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialClosed();
  void HandleRewardBasedVideoRewarded(const engine::AdsClient::Reward& reward);

  // Set when the network was unreachable at start: no client objects for the rest of the run.
  bool adsOff_ = false;
  std::vector<std::function<void()>> videoSubscriptions_;  // undo the video's listeners
};

}  // namespace game

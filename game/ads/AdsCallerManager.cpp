// Ad controller: the single instance, the start sequence, request serving and reward routing.
#include "game/ads/AdsCallerManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/AdsServices.h"
#include "game/ads/Banners.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Points.h"
#include "game/foundation/RewardOccasion.h"

namespace game {

namespace {

// Runs the ads through one controller that is kept across scene loads. awake keeps the first
// instance and removes later ones; start connects to the ads client, listens to the rewarded video
// and loads the first ads. After that, requests arrive as stored flags, which update clears and
// turns into calls that show an interstitial or a rewarded video. A watched video comes back as an
// event, and routeReward writes the result to the stored key that fits the occasion.
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kLoadingAd = "loadingAd";
constexpr int kMainMenuReward = 200;

}  // namespace

engine::AdsClient::Request AdsCallerManager::CreateAdRequest() {
  return engine::AdsClient::RequestBuilder()
      .addTestDevice("SIMULATOR")
      .addTestDevice("0123456789ABCDEF0123456789ABCDEF")
      .addKeyword("game")
      .setGender(engine::AdsClient::Gender::Male)
      .setBirthday({1985, 1, 1})
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

// --- Creation and start ------------------------------------------------------------------

void AdsCallerManager::awake() {
  AdsServices services(world());
  services.applyPlatformId("appId", appId);
  services.applyPlatformId("bannerId", bannerUnitId);
  services.applyPlatformId("interstitialId", interstitialUnitId);
  services.applyPlatformId("rewardedId", rewardedVideoUnitId);
  // rewardWacthed starts at 0; routeReward can write 1 when a video has earned its reward, and
  // RewardedAdShowMultiple writes 2 when no video was ready.
  services.set(keys::rewardWacthed, 0);
  if (!_instance) {
    _instance = engine::refTo(this);
    world().keepAcrossLoads(gameObject());
    return;
  }
  // A second splash load brings a second controller: it must never start, so it goes
  // disabled until its object is removed at the end of the frame.
  setEnabled(false);
  world().destroy(&gameObject());
}

void AdsCallerManager::start() {
  BannerAdCounter = 0;
  if (VideoNotAvailableMsg) VideoNotAvailableMsg->setActive(false);
  AdsServices services(world());
  if (!services.networkReachable()) {
    // Set for a start without a network. A run without an ads client does not set it and relies on
    // the null checks instead, as start() then creates no video, interstitial or banner.
    adsOff_ = true;
    return;
  }
  spdlog::info("Internet Available");
  engine::AdsClient* client = services.client();
  if (!client) {
    spdlog::warn("Ads: no ads client in this run; no advertisements");
    return;
  }
  client->initialize(appId);
  rewardBasedVideo = client->rewardedVideo();
  // Listeners go on before the first load, so its loaded or failed event is not missed.
  subscribeRewardedVideo();
  RequestRewardBasedVideo();
  RequestInterstitial();
  InitBanner();
}

void AdsCallerManager::subscribeRewardedVideo() {
  auto& v = *rewardBasedVideo;
  // The video comes from the client and can outlive this controller, so each subscription is kept
  // with the way to undo it. The event is a member of the video, so the weak pointer is checked
  // before touching it: once the video is gone, so is its event.
  auto remember = [this](auto& event, auto listener) {
    const auto id = event.subscribe(std::move(listener));
    videoSubscriptions_.push_back([video = std::weak_ptr(rewardBasedVideo), &event, id] {
      if (video.lock()) event.unsubscribe(id);
    });
  };
  remember(v.loaded, AdsServices::logLine("HandleRewardBasedVideoLoaded event received"));
  remember(v.failedToLoad, [](const std::string& message) {
    spdlog::info("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
  });
  remember(v.opening, AdsServices::logLine("HandleRewardBasedVideoOpened event received"));
  remember(v.started, AdsServices::logLine("HandleRewardBasedVideoStarted event received"));
  // The only listener here that acts on the controller; the others just log.
  remember(v.rewarded, AdsServices::guard(this, &AdsCallerManager::HandleRewardBasedVideoRewarded));
  remember(v.closed, AdsServices::logLine("HandleRewardBasedVideoClosed event received"));
  remember(v.leftApplication, AdsServices::logLine("HandleRewardBasedVideoLeftApplication event received"));
}

void AdsCallerManager::onDestroy() {
  for (auto& unsubscribe : videoSubscriptions_) unsubscribe();
  videoSubscriptions_.clear();
  // Nothing of a controller that has gone may stay on screen or keep loading.
  if (bannerView) bannerView->destroy();
  if (interstitial) interstitial->destroy();
}

// --- Loads ---------------------------------------------------------------------------------

void AdsCallerManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->load(CreateAdRequest(), rewardedVideoUnitId);
}

void AdsCallerManager::RequestInterstitial() {
  engine::AdsClient* client = AdsServices(world()).client();
  if (!client) return;
  // The old interstitial is let go before its replacement is made, so the controller holds one at
  // a time.
  if (interstitial) interstitial->destroy();
  interstitial = client->createInterstitial(interstitialUnitId);
  auto& i = *interstitial;
  i.loaded.subscribe(AdsServices::guard(this, &AdsCallerManager::HandleInterstitialLoaded));
  i.failedToLoad.subscribe(AdsServices::guard(this, &AdsCallerManager::HandleInterstitialFailedToLoad));
  i.opening.subscribe(AdsServices::logLine("HandleInterstitialOpened event received"));
  i.closed.subscribe(AdsServices::guard(this, &AdsCallerManager::HandleInterstitialClosed));
  i.leftApplication.subscribe(AdsServices::logLine("HandleInterstitialLeftApplication event received"));
  i.load(CreateAdRequest());
}

void AdsCallerManager::InitBanner() {
  AdsServices services(world());
  engine::AdsClient* client = services.client();
  if (!services.networkReachable() || !client) return;
  if (bannerView) bannerView->destroy();
  bannerView = client->createBanner(bannerUnitId, client->fullWidthAdaptiveSize(), engine::AdsClient::Position::Top);
  Banners::listenAndLoad(*bannerView, *this, BannerAdCounter);
}

// --- Each frame --------------------------------------------------------------------------------

void AdsCallerManager::update() {
  AdsServices services(world());
  // One interstitial flag a frame; the other waits for a later frame.
  if (services.get(keys::pServicesDB) == 0 && services.networkReachable()) {
    if (services.isOne(keys::loadAdCallDB)) {
      // Cleared before the call, so one request gives one try. While offline, or with pServicesDB
      // other than 0, the flag is left as it is and looked at again in later frames.
      services.set(keys::loadAdCallDB, 0);
      LoadAdCall();
    } else if (services.isOne(keys::lvlFailedAdCallDB)) {
      services.set(keys::lvlFailedAdCallDB, 0);
      LevelFailedAdCall();
    }
  }
  // Outside the pServicesDB test, so rewarded videos still run when that value stops
  // interstitials. Offline, the flag is cleared all the same and the request is lost.
  if (services.isOne(keys::rewardAdCallDB)) {
    services.set(keys::rewardAdCallDB, 0);
    RewardedAdShowMultiple();
  }
}

void AdsCallerManager::lateUpdate() { Banners::hideWhenFresh(bannerView.get(), BannerAdCounter); }

// --- Requests ------------------------------------------------------------------------------------

void AdsCallerManager::showInterstitialIfLoaded() {
  AdsServices services(world());
  if (adsOff() || services.get(keys::pServicesDB) == 1 || !services.networkReachable()) return;
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  // Whether or not one was shown: a request that found nothing loaded is dropped.
  RequestInterstitial();
}

void AdsCallerManager::LoadAdCall() { showInterstitialIfLoaded(); }

void AdsCallerManager::LevelFailedAdCall() { showInterstitialIfLoaded(); }

void AdsCallerManager::RewardedAdShowMultiple() {
  // Ends without touching rewardWacthed, unlike the case below where no video is loaded.
  if (adsOff() || !AdsServices(world()).networkReachable()) return;
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    // The reward is not given here; it waits for the video's rewarded event.
    rewardBasedVideo->show();
    return;
  }
  AdsServices(world()).set(keys::rewardWacthed, 2);
}

void AdsCallerManager::RequestBanner() { Banners::show(world(), bannerView.get(), true); }

void AdsCallerManager::HideBanner() { Banners::show(world(), bannerView.get(), false); }

// --- Notifications ---------------------------------------------------------------------------------

void AdsCallerManager::HandleInterstitialLoaded() {
  spdlog::info("HandleInterstitialLoaded event received");
  hideLoadingAd();
}

void AdsCallerManager::hideLoadingAd() {
  // The scene is taken from randomscript and not from this controller, whose object is kept across
  // loads. With that reference empty, nothing is hidden.
  engine::Component* sky = randomscript.get();
  if (!sky) return;
  engine::Scene* scene = sky->gameObject().scene();
  engine::GameObject* overlay = nullptr;
  world().forEachObject(
      [&](engine::GameObject& o) {
        // The walk goes on after a match, so the test on overlay keeps the first one found.
        if (!overlay && o.scene() == scene && o.name() == kLoadingAd) overlay = &o;
      },
      true);
  if (overlay) overlay->setActive(false);
}

void AdsCallerManager::HandleInterstitialFailedToLoad(const std::string& message) {
  spdlog::info("HandleInterstitialFailedToLoad event received with message: {}", message);
  RequestInterstitial();
}

void AdsCallerManager::HandleInterstitialClosed() {
  spdlog::info("HandleInterstitialClosed event received");
  RequestInterstitial();
}

void AdsCallerManager::HandleRewardBasedVideoRewarded(const engine::AdsClient::Reward& reward) {
  spdlog::info("HandleRewardBasedVideoRewarded event received for {} {}", reward.amount, reward.type);
  // The amount and type the ad reports are only logged; what the player gets is decided by
  // routeReward.
  routeReward();
  if (AdsServices(world()).networkReachable()) RequestRewardBasedVideo();
}

void AdsCallerManager::routeReward() {
  AdsServices services(world());
  // The first matching case wins: with only CarBuyRewardAd set in the MainMenu scene, the car key
  // is set and no points are added. The flags are only read here, not cleared.
  const bool skin = RewardOccasion::SkinColorBuy_RewardAd;
  const bool window = RewardOccasion::WindowColorBuy_RewardAd;
  if (skin && !window) return services.set(keys::skinBuy, 1);
  if (window && !skin) return services.set(keys::windowColorBuy, 1);
  if (skin && window) return;
  if (RewardOccasion::CarBuyRewardAd) return services.set(keys::rewardAdWacthedForCarBuy, 1);
  const engine::Scene* scene = world().activeScene();
  if (scene && scene->name() == kMainMenu) {
    // Stored before the event is raised, so a listener that reads totalPoints gets the new sum.
    services.set(keys::totalPoints, Points::sum(services.get(keys::totalPoints), kMainMenuReward));
    updateScore_event.raise();
    return;
  }
  // Reached outside MainMenu or with no active scene, so in MainMenu this flag has no effect.
  if (RewardOccasion::Extra_Fuel_Video) return services.set(keys::rewardWacthedForFuel, 1);
  services.set(keys::rewardWacthed, 1);
}

}  // namespace game

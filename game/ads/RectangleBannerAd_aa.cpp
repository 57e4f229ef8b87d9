// Rectangle banner: ids, creation on devices with enough memory, showing and hiding.
#include "game/ads/RectangleBannerAd_aa.h"

#include <spdlog/spdlog.h>

#include "game/ads/AdsCallerManager.h"
#include "game/ads/AdsServices.h"

namespace game {

namespace {

constexpr const char* kPServicesDB = "PServicesDB";
// Devices with this much memory or less get no rectangle banner.
constexpr int kMinMemoryMB = 1024;

}  // namespace

void RectangleBannerAd_aa::awake() {
  AdsServices services(world());
  services.applyPlatformId("appId", appId);
  services.applyPlatformId("rectangleBannerId", bannerUnitId);
}

void RectangleBannerAd_aa::start() {
  BannerAdCounter = 0;
  if (engine::AdsClient* client = AdsServices(world()).client()) client->initialize(appId);
  InitBanner();
}

void RectangleBannerAd_aa::InitBanner() {
  AdsServices services(world());
  engine::AdsClient* client = services.client();
  if (!client || !services.networkReachable() || services.memoryMB() <= kMinMemoryMB) return;
  if (bannerView) bannerView->destroy();
  bannerView = client->createBanner(bannerUnitId, engine::AdsClient::Size::mediumRectangle(),
                                    engine::AdsClient::Position::BottomLeft);
  auto& b = *bannerView;
  b.loaded.subscribe(AdsServices::guard(this, &RectangleBannerAd_aa::HandleAdLoaded));
  b.failedToLoad.subscribe(AdsServices::guard(this, &RectangleBannerAd_aa::HandleFailedToReceiveAd));
  b.opening.subscribe(AdsServices::logLine("HandleAdOpened event received"));
  b.closed.subscribe(AdsServices::logLine("HandleAdClosed event received"));
  b.leftApplication.subscribe(AdsServices::logLine("HandleAdLeftApplication event received"));
  b.load(AdsCallerManager::CreateAdRequest());
}

void RectangleBannerAd_aa::lateUpdate() {
  // A freshly loaded banner shows by itself; it stays hidden until a scene asks for it.
  if (BannerAdCounter != 1) return;
  if (bannerView) bannerView->hide();
  BannerAdCounter = 2;
}

void RectangleBannerAd_aa::onDestroy() {
  // The banner belongs to its scene: it leaves the screen with it.
  if (bannerView) bannerView->destroy();
}

void RectangleBannerAd_aa::RequestBanner() {
  if (AdsServices(world()).get(kPServicesDB) == 1 || !bannerView) return;
  bannerView->show();
}

void RectangleBannerAd_aa::HideBanner() {
  if (AdsServices(world()).get(kPServicesDB) == 1 || !bannerView) return;
  bannerView->hide();
}

void RectangleBannerAd_aa::HandleAdLoaded() {
  spdlog::info("HandleAdLoaded event received");
  BannerAdCounter = 1;
}

void RectangleBannerAd_aa::HandleFailedToReceiveAd(const std::string& message) {
  spdlog::info("HandleFailedToReceiveAd event received with message: {}", message);
  BannerAdCounter = 0;
}

}  // namespace game

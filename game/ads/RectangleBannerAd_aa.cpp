// Rectangle banner: ids, creation on devices with enough memory, showing and hiding.
#include "game/ads/RectangleBannerAd_aa.h"

#include "game/ads/AdsCallerManager.h"
#include "game/ads/AdsServices.h"
#include "game/ads/Banners.h"

namespace game {

namespace {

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
  Banners::listenAndLoad(*bannerView, *this, BannerAdCounter);
}

void RectangleBannerAd_aa::lateUpdate() { Banners::hideWhenFresh(bannerView.get(), BannerAdCounter); }

void RectangleBannerAd_aa::onDestroy() {
  // The banner belongs to its scene: it leaves the screen with it.
  if (bannerView) bannerView->destroy();
}

void RectangleBannerAd_aa::RequestBanner() { Banners::show(world(), bannerView.get(), true); }

void RectangleBannerAd_aa::HideBanner() { Banners::show(world(), bannerView.get(), false); }

}  // namespace game

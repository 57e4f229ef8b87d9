// The banner rules shared by the ad controller and the rectangle banner.
#include "game/ads/Banners.h"

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/AdsServices.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/Keys.h"

namespace game {

// Carries a banner from loading to display for both of its owners, through a counter the owner
// lends. A load sets the counter to 1, and hideWhenFresh, called every frame, answers by hiding
// the banner and moving it to 2. The counter is held by reference and must outlive the listeners;
// the rectangle banner passes a static one. Listeners are attached before the load is sent, so
// that no result can be missed.
void Banners::listenAndLoad(engine::AdsClient::Banner& b, engine::Component& owner, int& counter) {
  b.loaded.subscribe([ref = engine::refTo(&owner), &counter] {
    if (!ref.get()) return;
    spdlog::info("HandleAdLoaded event received");
    counter = 1;
  });
  b.failedToLoad.subscribe([ref = engine::refTo(&owner), &counter](const std::string& message) {
    if (!ref.get()) return;
    spdlog::info("HandleFailedToReceiveAd event received with message: {}", message);
    counter = 0;
  });
  b.opening.subscribe(AdsServices::logLine("HandleAdOpened event received"));
  b.closed.subscribe(AdsServices::logLine("HandleAdClosed event received"));
  b.leftApplication.subscribe(AdsServices::logLine("HandleAdLeftApplication event received"));
  b.load(AdsCallerManager::CreateAdRequest());
}

// With pServicesDB at 1 the call does nothing at all, so a hide is skipped as well as a show.
void Banners::show(engine::World& world, engine::AdsClient::Banner* banner, bool on) {
  if (AdsServices(world).get(keys::pServicesDB) == 1 || !banner) return;
  if (on)
    banner->show();
  else
    banner->hide();
}

void Banners::hideWhenFresh(engine::AdsClient::Banner* banner, int& counter) {
  // Acting only on 1 makes the hide happen once per load. At 2 a banner that a scene has since
  // shown is left alone, until another load sets 1 again.
  if (counter != 1) return;
  if (banner) banner->hide();
  counter = 2;
}

void Banners::find(engine::World& world, engine::Ref<AdsCallerManager>& top, engine::Ref<RectangleBannerAd_aa>& rect) {
  top = engine::refTo(world.findObjectOfType<AdsCallerManager>());
  rect = engine::refTo(world.findObjectOfType<RectangleBannerAd_aa>());
}

void Banners::showBoth(const engine::Ref<AdsCallerManager>& top, const engine::Ref<RectangleBannerAd_aa>& rect,
                       bool on) {
  AdsCallerManager* ads = top.get();
  RectangleBannerAd_aa* r = rect.get();
  if (on) {
    if (ads) ads->RequestBanner();
    if (r) r->RequestBanner();
  } else {
    if (ads) ads->HideBanner();
    if (r) r->HideBanner();
  }
}

}  // namespace game

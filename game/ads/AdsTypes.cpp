// Type registration of the advertising controllers.
#include "game/ads/AdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"

namespace game {

void registerAdsTypes(engine::TypeRegistry& r) {
  r.add<AdsCallerManager>("AdsCallerManager")
      .op("RequestBanner", &AdsCallerManager::RequestBanner)
      .op("HideBanner", &AdsCallerManager::HideBanner);
  r.add<RectangleBannerAd_aa>("RectangleBannerAd_aa")
      .op("RequestBanner", &RectangleBannerAd_aa::RequestBanner)
      .op("HideBanner", &RectangleBannerAd_aa::HideBanner);
}

}  // namespace game

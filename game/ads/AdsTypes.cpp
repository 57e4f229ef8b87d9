// Type registration of the advertising controllers.
#include "game/ads/AdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"

namespace game {

// Binds the two advertising controllers to the names used by files and bindings: ids as fields,
// show and hide calls as operations. Members left out, such as randomscript, cannot be set by name
// and must be assigned in code.
void registerAdsTypes(engine::TypeRegistry& r) {
  r.add<AdsCallerManager>("AdsCallerManager")
      .field("appId", &AdsCallerManager::appId)
      .field("bannerUnitId", &AdsCallerManager::bannerUnitId)
      .field("interstitialUnitId", &AdsCallerManager::interstitialUnitId)
      .field("rewardedVideoUnitId", &AdsCallerManager::rewardedVideoUnitId)
      .field("VideoNotAvailableMsg", &AdsCallerManager::VideoNotAvailableMsg)
      .op("RequestBanner", &AdsCallerManager::RequestBanner)
      .op("HideBanner", &AdsCallerManager::HideBanner)
      .op("LoadAdCall", &AdsCallerManager::LoadAdCall)
      .op("LevelFailedAdCall", &AdsCallerManager::LevelFailedAdCall)
      .op("RewardedAdShowMultiple", &AdsCallerManager::RewardedAdShowMultiple);
  // RequestBanner and HideBanner carry the same names as above, so the component type decides
  // which banner a binding reaches.
  r.add<RectangleBannerAd_aa>("RectangleBannerAd_aa")
      .field("appId", &RectangleBannerAd_aa::appId)
      .field("bannerUnitId", &RectangleBannerAd_aa::bannerUnitId)
      .op("RequestBanner", &RectangleBannerAd_aa::RequestBanner)
      .op("HideBanner", &RectangleBannerAd_aa::HideBanner);
}

}  // namespace game

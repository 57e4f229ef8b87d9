// Type registration of the advertising controllers.
#include "game/ads/AdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"

namespace game {

// Registers the two ad components under the names scenes use, each with its settable fields and
// callable operations. The unit ids listed are only starting values, since awake can replace them.
// The manager's randomscript stays unlisted because level controllers hand it over at run time.
void registerAdsTypes(engine::TypeRegistry& r) {
  r.add<AdsCallerManager>("AdsCallerManager")
      .fields(AERO_NAMED(AdsCallerManager, appId, bannerUnitId, interstitialUnitId, rewardedVideoUnitId,
                         VideoNotAvailableMsg))
      .ops(AERO_NAMED(AdsCallerManager, RequestBanner, HideBanner, LoadAdCall, LevelFailedAdCall,
                      RewardedAdShowMultiple));
  r.add<RectangleBannerAd_aa>("RectangleBannerAd_aa")
      .fields(AERO_NAMED(RectangleBannerAd_aa, appId, bannerUnitId))
      .ops(AERO_NAMED(RectangleBannerAd_aa, RequestBanner, HideBanner));
}

}  // namespace game

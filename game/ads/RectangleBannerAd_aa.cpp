// Rectangle banner: request, show and hide.
#include "game/ads/RectangleBannerAd_aa.h"

namespace game {

void RectangleBannerAd_aa::RequestBanner() {}
void RectangleBannerAd_aa::HideBanner() {}

}  // namespace game

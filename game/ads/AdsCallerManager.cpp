// Ad controller: banner calls and request serving.
#include "game/ads/AdsCallerManager.h"

namespace game {

void AdsCallerManager::RequestBanner() {}
void AdsCallerManager::HideBanner() {}

}  // namespace game

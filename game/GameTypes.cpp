// One place that lists the game's subsystems.
#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/presentation/PresentationTypes.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& registry) {
  registerAdsTypes(registry);
  registerPresentationTypes(registry);
}

}  // namespace game

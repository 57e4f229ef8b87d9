// One place that lists the game's subsystems.
#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& registry) {
  registerAdsTypes(registry);
}

}  // namespace game

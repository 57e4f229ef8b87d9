// One place that lists the game's subsystems.
#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/frontend/FrontendTypes.h"
#include "game/modes/bike/BikeTypes.h"
#include "game/modes/derby/DerbyTypes.h"
#include "game/modes/race/RaceTypes.h"
#include "game/modes/stunt/StuntTypes.h"
#include "game/multiplayer/MultiplayerTypes.h"
#include "game/presentation/PresentationTypes.h"

namespace game {

// Passes the same registry to each subsystem's register function in turn, from foundation to
// presentation, and keeps no state. A new subsystem needs its call here, or its types stay unknown
// to a registry filled only through this function.
void registerGameTypes(engine::TypeRegistry& registry) {
  registerFoundationTypes(registry);
  registerAdsTypes(registry);
  registerStuntTypes(registry);
  registerRaceTypes(registry);
  registerBikeTypes(registry);
  registerDerbyTypes(registry);
  registerFrontendTypes(registry);
  registerMultiplayerTypes(registry);
  registerPresentationTypes(registry);
}

}  // namespace game

// One place that lists the game's subsystems.
#include "game/GameTypes.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game

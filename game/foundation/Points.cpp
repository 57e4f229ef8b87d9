// The points total's saturating sum.
#include "game/foundation/Points.h"

#include <algorithm>

#include "engine/core/Saturating.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

// Keeps the points total between 0 and the 32-bit maximum; add() reads, sums and stores it.
std::int32_t Points::sum(std::int32_t total, std::int32_t amount) {
  // Clamped twice: a total of -50 plus 200 gives 200, and 100 minus 300 gives 0.
  return std::max<std::int32_t>(0, engine::Saturating::add<std::int32_t>(std::max<std::int32_t>(0, total), amount));
}

std::int32_t Points::add(Prefs& prefs, std::int32_t amount) {
  const std::int32_t total = sum(prefs.get(keys::totalPoints), amount);
  prefs.set(keys::totalPoints, total);
  return total;
}

}  // namespace game

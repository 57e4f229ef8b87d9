// Rate-us counting.
#include "game/foundation/RateUs.h"

#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

// Counts occasions in the settings and reports when the panel is due, until rated() silences it.
bool RateUs::countOccasion(Prefs& prefs) {
  const int count = prefs.get(keys::rateus);
  // Five calls raise the count from 0 to 5; the sixth resets it, rated or not.
  if (count > 4) {
    prefs.set(keys::rateus, 0);
    return prefs.get(keys::rateusdone) == 0;
  }
  prefs.set(keys::rateus, count + 1);
  return false;
}

void RateUs::rated(Prefs& prefs) { prefs.set(keys::rateusdone, 1); }

}  // namespace game

// Rate-us counting.
#include "game/foundation/RateUs.h"

#include "game/foundation/AppLinks.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"

namespace game {

// Keeps its count in the settings, so it carries over between callers. Starting from 0, five calls
// store 1 to 5; the sixth finds 5, resets to 0 and reports due unless rated() has stored its flag.
// The panel overload shows or hides by that result.
bool RateUs::countOccasion(Prefs& prefs) {
  const int count = prefs.get(keys::rateus);
  if (count > 4) {
    prefs.set(keys::rateus, 0);
    return prefs.get(keys::rateusdone) == 0;
  }
  prefs.set(keys::rateus, count + 1);
  return false;
}

bool RateUs::countOccasion(Prefs& prefs, const engine::Ref<engine::GameObject>& panel) {
  const bool due = countOccasion(prefs);
  SceneObjects::show(panel, due);
  return due;
}

void RateUs::rated(Prefs& prefs) { prefs.set(keys::rateusdone, 1); }

void RateUs::rate(engine::World& world) {
  Prefs prefs(world);
  rated(prefs);
  AppLinks::open(world, AppLinks::gameStore);
}

}  // namespace game

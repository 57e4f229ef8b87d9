// First-run initialisation.
#include "game/foundation/FirstRun.h"

#include <utility>

#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

namespace {
// Vehicle → applied paint on a new install; vehicle 3 has no entry and reads 0.
constexpr std::pair<int, int> kFirstPaints[] = {{0, 0}, {1, 1}, {2, 2}, {4, 5}, {5, 0},
                                                {6, 1}, {7, 2}, {8, 0}, {9, 1}, {10, 2}};
// This vehicle is left out of the ownership loop below, so none of its paints is marked as owned.
constexpr int kVehicleWithoutFreePaints = 3;
}  // namespace

bool FirstRun::runIfNeeded(Prefs& prefs, int vehicleCount) {
  if (prefs.get(keys::firstTime) != 0) return false;
  initialise(prefs, vehicleCount);
  return true;
}

void FirstRun::initialise(Prefs& prefs, int vehicleCount) {
  // The marker belongs to the initialisation itself, so a direct call also stops runIfNeeded from
  // running it later.
  prefs.set(keys::firstTime, 1);
  prefs.set(keys::soundControl, 1);
  // This overwrites the stored total: a rerun sets the points back to 700.
  prefs.set(keys::totalPoints, startingPoints);
  // The table is written whole whatever vehicleCount is; only the ownership loop follows the
  // count. With 11 vehicles that loop writes 10 × 7 = 70 keys.
  for (auto [vehicle, paint] : kFirstPaints) prefs.set(keys::vehicleBodyColor(vehicle), paint);
  for (int v = 0; v < vehicleCount; ++v) {
    if (v == kVehicleWithoutFreePaints) continue;
    for (int c = 0; c < freePaintCount; ++c) prefs.set(keys::vehicleBodyColorOwned(v, c), 1);
  }
}

}  // namespace game

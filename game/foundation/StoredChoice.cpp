// Reading the played level and vehicle with their fallbacks.
#include "game/foundation/StoredChoice.h"

#include <spdlog/spdlog.h>

#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

// Reads the stored level or vehicle and repairs it when out of range: level() and vehicle() choose
// the bounds, checked() tests, warns and stores the fallback.
int StoredChoice::checked(Prefs& prefs, const char* key, int first, int last, const std::string& who) {
  const int stored = prefs.get(key);
  if (stored >= first && stored <= last) return stored;
  spdlog::warn("{}: stored {} {} is not one of {}..{}; playing {}", who, key, stored, first, last, first);
  prefs.set(key, first);
  return first;
}

int StoredChoice::level(Prefs& prefs, int first, int last, const std::string& who) {
  if (last < first) return prefs.get(keys::currentLevel);  // a scene without levels: nothing to check
  return checked(prefs, keys::currentLevel, first, last, who);
}

int StoredChoice::vehicle(Prefs& prefs, int count, const std::string& who) {
  // Without vehicles the range would be 0..-1, which no value fits, so the stored one is returned
  // unchecked.
  if (count <= 0) return prefs.get(keys::selectedVehicle);
  // With 5 vehicles, 4 is kept and 5 becomes 0.
  return checked(prefs, keys::selectedVehicle, 0, count - 1, who);
}

}  // namespace game

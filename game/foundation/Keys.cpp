// Builders of the key families.
#include "game/foundation/Keys.h"

namespace game::keys {

std::string car(int vehicle) { return "car" + std::to_string(vehicle); }
std::string vehicleBodyColor(int vehicle) { return "vehicle" + std::to_string(vehicle) + "bodycolor"; }
// Extends the applied-paint key, so vehicle 4 with paint 5 gives "vehicle4bodycolor5". Changing
// the shorter builder changes the ownership keys too.
std::string vehicleBodyColorOwned(int vehicle, int paint) { return vehicleBodyColor(vehicle) + std::to_string(paint); }
std::string vehicleWindowColor(int vehicle) { return "vehicle" + std::to_string(vehicle) + "windowcolor"; }
// Built like the body paint keys: vehicle 4 with colour 2 gives "vehicle4windowcolor2".
std::string vehicleWindowColorOwned(int vehicle, int color) {
  return vehicleWindowColor(vehicle) + std::to_string(color);
}
// The three first-attempt families differ only in their leading word, which keeps level 3 of one
// family apart from level 3 of another.
std::string firstAttempt(int level) { return "FirstAttempt" + std::to_string(level); }
std::string raceFirstAttempt(int level) { return "RaceFirstAttempt" + std::to_string(level); }
std::string derbyFirstAttempt(int level) { return "DerbyFirstAttempt" + std::to_string(level); }

}  // namespace game::keys

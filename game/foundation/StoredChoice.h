// The level and the vehicle a mode scene plays, read from the store with a sound fallback.
#pragma once
#include <string>

namespace game {

class Prefs;

// A damaged or edited store may hold a level or a vehicle that does not exist. The scene then
// plays the mode's first level or the first free vehicle, which every player owns, writes that
// choice back so the rest of the run agrees, and leaves the stored progress as it is.
class StoredChoice {
 public:
  // "CurrentLevel" when it lies in first..last, else first.
  static int level(Prefs& prefs, int first, int last, const std::string& who);
  // "SelectedVehicle" when it indexes one of count vehicles, else 0.
  static int vehicle(Prefs& prefs, int count, const std::string& who);

 private:
  static int checked(Prefs& prefs, const char* key, int first, int last, const std::string& who);
};

}  // namespace game

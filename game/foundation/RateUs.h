// The rate-us counter: every sixth counting occasion the rate-us panel is due.
#pragma once

namespace game {

class Prefs;

class RateUs {
 public:
  // One counting occasion (a stunt, hurdle or bike level completed, a free-ride pause).
  // Returns true when the caller should show its rate-us panel now.
  static bool countOccasion(Prefs& prefs);
  // The rate button was pressed: the panel never comes back. Opening the game's store page
  // is the caller's part.
  static void rated(Prefs& prefs);
};

}  // namespace game

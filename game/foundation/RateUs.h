// The rate-us counter: every sixth counting occasion the rate-us panel is due.
#pragma once
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Prefs;

class RateUs {
 public:
  // One counting occasion (a stunt, hurdle or bike level completed, a free-ride pause).
  // Returns true when the caller should show its rate-us panel now.
  static bool countOccasion(Prefs& prefs);
  // One counting occasion with the caller's rate-us panel: shown when due, hidden otherwise.
  // Returns whether it shows (the caller's banners stay down while it does).
  static bool countOccasion(Prefs& prefs, const engine::Ref<engine::GameObject>& panel);
  // The rate button was pressed: the panel never comes back.
  static void rated(Prefs& prefs);
  // The rate button of a level or ride: rated, and the game's store page opens.
  static void rate(engine::World& world);
};

}  // namespace game

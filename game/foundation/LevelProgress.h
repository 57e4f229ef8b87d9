// The progress rule: completing level L opens L + 1, except after the last level.
#pragma once
#include <string>

namespace game {

class Prefs;

class LevelProgress {
 public:
  // With levelCount entries in the mode's level list: raises the progress key to L + 1 when
  // L is below levelCount − 1 and the stored value is below L + 1. Returns whether it wrote.
  // The stored value therefore only grows; replays and the last level write nothing.
  static bool raise(Prefs& prefs, const std::string& progressKey, int completedLevel, int levelCount);
};

}  // namespace game

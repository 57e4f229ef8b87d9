// Level progress.
#include "game/foundation/LevelProgress.h"

#include "game/foundation/Prefs.h"

namespace game {

// Opens the next level in the stored progress: of 10 levels, finishing 3 writes 4, finishing 9
// writes nothing.
bool LevelProgress::raise(Prefs& prefs, const std::string& progressKey, int completedLevel, int levelCount) {
  const int next = completedLevel + 1;
  if (completedLevel >= levelCount - 1 || prefs.get(progressKey) >= next) return false;
  prefs.set(progressKey, next);
  return true;
}

}  // namespace game

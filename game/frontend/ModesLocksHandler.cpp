// Mode locks from the stored progress.
#include "game/frontend/ModesLocksHandler.h"

#include "engine/core/GameObject.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

namespace {
// Tested with a strict comparison, so a stored value of 8 keeps the race lock and 9 hides it; the
// bike limit below is inclusive, and 7 is enough.
constexpr int kRaceOpensAboveStuntLevel = 8;
constexpr int kBikeOpensAtRaceLevel = 7;
}  // namespace

void ModesLocksHandler::start() { checkModesLocks(); }

void ModesLocksHandler::checkModesLocks() {
  Prefs p(world());
  auto hide = [this](int index) {
    // A list with three entries has no index 3, so hiding the bike lock then does nothing.
    if (index < static_cast<int>(modeLocks.size()))
      if (auto* lock = modeLocks[index].get()) lock->setActive(false);
  };
  if (p.get(keys::unlockedLevels) > kRaceOpensAboveStuntLevel) hide(raceLock);
  if (p.get(keys::modelocksderby) == 1) hide(derbyLock);
  if (p.get(keys::unlockedRaceLevels) >= kBikeOpensAtRaceLevel) hide(bikeLock);
}

}  // namespace game

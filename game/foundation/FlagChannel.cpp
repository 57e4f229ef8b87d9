// The flag channel.
#include "game/foundation/FlagChannel.h"

#include "game/foundation/Prefs.h"

namespace game {

void FlagChannel::request(Prefs& prefs, const std::string& key) { prefs.set(key, 1); }

// Only exactly 1 is pending; a key holding 2 is neither served nor reset by consume.
bool FlagChannel::pending(const Prefs& prefs, const std::string& key) { return prefs.get(key) == 1; }

bool FlagChannel::consume(Prefs& prefs, const std::string& key, const std::function<void()>& act) {
  if (!pending(prefs, key)) return false;
  if (act) act();
  // The reset follows act, so act still sees the flag raised. An empty act just clears it.
  prefs.set(key, 0);
  return true;
}

}  // namespace game

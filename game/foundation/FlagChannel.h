// One-shot requests and results between controllers of different scenes, through the store.
#pragma once
#include <functional>
#include <string>

namespace game {

class Prefs;

// A requester writes 1 and carries on; the consumer tests the key each frame, acts and
// writes 0. A flag raised while its consumer's scene is not running stays pending, and a
// second request before the first is served merges with it.
class FlagChannel {
 public:
  static void request(Prefs& prefs, const std::string& key);
  static bool pending(const Prefs& prefs, const std::string& key);
  // When the flag is pending: runs act, then resets the flag. Returns whether it acted.
  static bool consume(Prefs& prefs, const std::string& key, const std::function<void()>& act);
};

}  // namespace game

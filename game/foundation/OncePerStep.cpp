// Once-per-step bookkeeping of contacts.
#include "game/foundation/OncePerStep.h"

#include <algorithm>

namespace game {

// Filters repeated contacts by address: the first call with a different step time empties the
// list, later ones search it.
bool OncePerStep::first(const void* what, double step) {
  if (step != step_) {
    step_ = step;
    seen_.clear();
  }
  if (std::find(seen_.begin(), seen_.end(), what) != seen_.end()) return false;
  seen_.push_back(what);
  return true;
}

}  // namespace game

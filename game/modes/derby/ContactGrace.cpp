// Contact flicker: which collider left when.
#include "game/modes/derby/ContactGrace.h"

#include <algorithm>

namespace game {

// Remembers when each collider left, one entry apiece, and drops entries older than kGrace.
void ContactGrace::ended(const engine::Component* collider, double now) {
  std::erase_if(left_, [&](const auto& e) { return e.first == collider || now - e.second > kGrace; });
  left_.emplace_back(collider, now);
}

bool ContactGrace::begins(const engine::Component* collider, double now) {
  const auto it = std::find_if(left_.begin(), left_.end(), [&](const auto& e) { return e.first == collider; });
  if (it == left_.end()) return true;
  const bool fresh = now - it->second > kGrace;
  // The entry is used up either way. Leaving at 10.0 and returning at 10.2 is a flicker, at 10.3 a
  // new contact.
  left_.erase(it);
  return fresh;
}

}  // namespace game

// A touch that breaks for a moment and closes again is one contact, not a new hit.
#pragma once
#include <utility>
#include <vector>

namespace engine {
class Component;
}

namespace game {

// Two cars shoving each other lose and regain contact from one physics step to the next; the
// derby's damage rules count a contact when it begins, so such a flicker must not count as a
// fresh ram. A collider that left less than kGrace seconds ago is still touching.
class ContactGrace {
 public:
  static constexpr double kGrace = 0.25;

  void ended(const engine::Component* collider, double now);
  // True for a new contact; false when the same collider only flickered away.
  bool begins(const engine::Component* collider, double now);

 private:
  std::vector<std::pair<const engine::Component*, double>> left_;  // compared, never dereferenced
};

}  // namespace game

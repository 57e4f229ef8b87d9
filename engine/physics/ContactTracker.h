// Turns the touching collider pairs of each physics step into enter, stay and exit callbacks.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class RigidBody;

// A step is observed substep by substep (touch), then closed (endStep), which compares the
// pairs seen with those of the previous step. dispatch() delivers what endStep found.
class ContactTracker {
 public:
  enum class Kind { Enter, Stay, Exit };

  // Collider serials, lower first: the deterministic order of callbacks.
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  void beginStep();
  void beginSubstep() { ++substep_; }
  // One touching point of a pair. normalOnB points from b toward a; velocities are the
  // bodies' velocities before the substep (zero for static colliders).
  void touch(Collider& a, Collider& b, const glm::vec3& point, const glm::vec3& normalOnB, const glm::vec3& velocityA,
             const glm::vec3& velocityB);
  // A pair met without contact points (a fast body swept through a trigger).
  void touchWithoutPoints(Collider& a, Collider& b, const glm::vec3& velocityA, const glm::vec3& velocityB);
  void endStep();
  // Delivers the callbacks found by the last endStep; safe against callbacks that destroy,
  // deactivate or move anything.
  void dispatch();

  bool touching(const Collider& a, const Collider& b) const;
  size_t pairCount() const { return current_.size(); }
  // True when this pair would report callbacks at all (see PhysicsWorld).
  static bool reportsEvents(const Collider& a, const Collider& b);

 private:
  struct Side {
    Ref<Collider> collider;
    Ref<RigidBody> body;
    glm::vec3 velocity{0.0f};
  };
  struct Pair {
    Side a, b;  // a has the lower serial
    bool trigger = false;
    std::uint64_t substep = 0;
    std::vector<ContactPoint> contacts;  // normals point from b toward a
  };
  struct Event {
    Kind kind;
    Pair pair;
  };
  Pair* record(Collider& a, Collider& b, const glm::vec3& velocityA, const glm::vec3& velocityB, bool& swapped);
  static void deliver(const Event& e);
  static void deliverTo(const Side& receiver, const Side& other, bool receiverIsA, const Event& e);

  std::map<PairKey, Pair> current_;
  std::map<PairKey, Pair> seen_;
  std::vector<Event> events_;
  std::uint64_t substep_ = 0;
};

}  // namespace engine

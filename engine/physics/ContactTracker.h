// Turns the touching collider pairs of each physics step into enter, stay and exit callbacks.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// A step is observed substep by substep (touch), then closed (endStep), which compares the
// pairs seen with those of the previous step. dispatch() delivers what endStep found.
// Storage is pooled and reused from step to step: the tracker runs every 20 ms for every pair
// in the world, so it allocates nothing once warm.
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
  // deactivate or move anything, or load scenes.
  void dispatch();

  bool touching(const Collider& a, const Collider& b) const;
  size_t pairCount() const { return currentOrder_.size(); }
  // True when this pair would report callbacks at all (see PhysicsWorld).
  static bool reportsEvents(const Collider& a, const Collider& b);

 private:
  struct Side {
    Ref<Collider> collider;
    Ref<RigidBody> body;
    glm::vec3 velocity{0.0f};
  };
  struct Pair {
    PairKey key;
    Side a, b;  // a has the lower serial
    bool trigger = false;
    std::uint64_t substep = 0;
    std::vector<ContactPoint> contacts;  // normals point from b toward a
  };
  struct Event {
    Kind kind;
    const Pair* pair;
  };
  Pair* record(Collider& a, Collider& b, const glm::vec3& velocityA, const glm::vec3& velocityB, bool& swapped);
  void mergeSeen();
  void deliver(const Event& e);
  void deliverTo(const Side& receiver, const Side& other, bool receiverIsA, const Event& e);
  void deliverToObject(const Ref<GameObject>& target, Kind kind, bool trigger);

  // Two pools that trade places every step: the pairs of the last step and those being seen.
  std::vector<Pair> poolA_, poolB_;
  std::vector<Pair>* current_ = &poolA_;
  std::vector<Pair>* seen_ = &poolB_;
  size_t seenCount_ = 0;
  std::vector<Pair*> order_;         // the seen pairs, merged and sorted by key
  std::vector<Pair*> currentOrder_;  // the same for the last step, into current_
  std::vector<Event> events_;
  std::vector<Event> enters_, stays_;
  std::vector<Event> delivering_;
  Collision info_;  // reused for every callback of a dispatch
  std::uint64_t substep_ = 0;
};

}  // namespace engine

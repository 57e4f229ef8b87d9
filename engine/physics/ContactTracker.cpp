// Pair bookkeeping across physics steps and the delivery of trigger and collision callbacks.
#include "engine/physics/ContactTracker.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

constexpr size_t kMaxContactsPerPair = 16;

bool dynamicSide(const Collider& c) {
  const RigidBody* b = c.attachedBody();
  return b && !b->kinematic();
}

}  // namespace

// A trigger pair needs a body on either side, and a kinematic one is enough. A solid pair needs at
// least one body that is not kinematic, so a kinematic body against a static wall reports nothing.
bool ContactTracker::reportsEvents(const Collider& a, const Collider& b) {
  if (a.isTrigger || b.isTrigger) return a.attachedBody() || b.attachedBody();
  return dynamicSide(a) || dynamicSide(b);
}

void ContactTracker::beginStep() { seen_.clear(); }

ContactTracker::Pair* ContactTracker::record(Collider& a, Collider& b, const glm::vec3& velocityA,
                                             const glm::vec3& velocityB, bool& swapped) {
  if (&a == &b || !reportsEvents(a, b)) return nullptr;
  // Both argument orders must lead to one entry: serials 7 and 3 give swapped = true and the key
  // {3, 7}, with the velocities exchanged to match.
  swapped = a.serial() > b.serial();
  Collider& lo = swapped ? b : a;
  Collider& hi = swapped ? a : b;
  const PairKey key{lo.serial(), hi.serial()};
  // Only the first sighting in a step fills the sides, so the velocities stay those from before
  // the first touching substep. The returned pointer remains valid while other pairs are inserted,
  // until seen_ is cleared or replaced.
  auto [it, inserted] = seen_.try_emplace(key);
  Pair& p = it->second;
  if (inserted) {
    p.a = {refTo(&lo), refTo(lo.attachedBody()), swapped ? velocityB : velocityA};
    p.b = {refTo(&hi), refTo(hi.attachedBody()), swapped ? velocityA : velocityB};
    p.trigger = lo.isTrigger || hi.isTrigger;
    p.substep = substep_;
  } else if (p.substep != substep_) {
    // The latest substep's points describe the contact as the step leaves it.
    p.contacts.clear();
    p.substep = substep_;
  }
  return &p;
}

void ContactTracker::touch(Collider& a, Collider& b, const glm::vec3& point, const glm::vec3& normalOnB,
                           const glm::vec3& velocityA, const glm::vec3& velocityB) {
  bool swapped = false;
  Pair* p = record(a, b, velocityA, velocityB, swapped);
  if (!p || p->trigger || p->contacts.size() >= kMaxContactsPerPair) return;
  // The normal points toward the caller's a; after a swap that is the pair's b, so it is negated
  // to keep pointing from b toward a.
  p->contacts.push_back({point, swapped ? -normalOnB : normalOnB});
}

void ContactTracker::touchWithoutPoints(Collider& a, Collider& b, const glm::vec3& velocityA,
                                        const glm::vec3& velocityB) {
  bool swapped = false;
  record(a, b, velocityA, velocityB, swapped);
}

// Queues exits first, then enters, then stays, each group in key order. A pair whose trigger flag
// changed between steps counts as two contacts: an exit with the old flag and an enter with the
// new one. Trigger pairs that merely continue queue nothing.
void ContactTracker::endStep() {
  std::vector<Event> enters, stays;
  for (auto& [key, old] : current_) {
    auto it = seen_.find(key);
    if (it == seen_.end() || it->second.trigger != old.trigger) events_.push_back({Kind::Exit, old});
  }
  for (auto& [key, now] : seen_) {
    auto it = current_.find(key);
    if (it == current_.end() || it->second.trigger != now.trigger)
      enters.push_back({Kind::Enter, now});
    else if (!now.trigger)
      stays.push_back({Kind::Stay, now});
  }
  for (auto& e : enters) events_.push_back(std::move(e));
  for (auto& e : stays) events_.push_back(std::move(e));
  current_ = std::move(seen_);
  // A moved-from map has unspecified contents, so it is emptied explicitly.
  seen_.clear();
}

bool ContactTracker::touching(const Collider& a, const Collider& b) const {
  const PairKey key = a.serial() < b.serial() ? PairKey{a.serial(), b.serial()} : PairKey{b.serial(), a.serial()};
  auto it = current_.find(key);
  // A pair remains in current_ until the next endStep, even if one of its colliders has gone
  // since.
  return it != current_.end() && it->second.a.collider && it->second.b.collider;
}

void ContactTracker::dispatch() {
  // Callbacks may step nothing, but they may end pairs or start a scene load: work on our own copy.
  std::vector<Event> events = std::move(events_);
  events_.clear();
  for (const Event& e : events) deliver(e);
}

void ContactTracker::deliver(const Event& e) {
  if (!e.pair.a.collider || !e.pair.b.collider) return;  // an exit whose other side is gone
  deliverTo(e.pair.a, e.pair.b, true, e);
  deliverTo(e.pair.b, e.pair.a, false, e);
}

void ContactTracker::deliverTo(const Side& receiver, const Side& other, bool receiverIsA, const Event& e) {
  Collider* self = receiver.collider.get();
  Collider* them = other.collider.get();
  // Checked again for the second side, since the first side's callbacks may have destroyed either
  // collider.
  if (!self || !them) return;
  Collision info;
  info.other = &them->gameObject();
  info.otherCollider = them;
  RigidBody* otherBody = other.body.get();
  info.otherBody = otherBody ? &otherBody->gameObject() : nullptr;
  // Seen from the receiver: moving at (5, 0, 0) into a static wall, it gets (-5, 0, 0), and the
  // wall's side gets (5, 0, 0).
  info.relativeVelocity = other.velocity - receiver.velocity;
  if (e.kind != Kind::Exit) {
    info.contacts = e.pair.contacts;
    // Stored normals point toward a, so flipping them for b makes each receiver see normals
    // pointing toward itself.
    if (!receiverIsA)
      for (ContactPoint& cp : info.contacts) cp.normal = -cp.normal;
  }

  // References are collected before any callback runs, because a callback may change the component
  // lists being walked.
  std::vector<Ref<Component>> receivers;
  auto gather = [&](GameObject& obj) {
    for (auto& c : obj.components()) receivers.push_back(refTo(c.get()));
  };
  gather(self->gameObject());
  RigidBody* body = receiver.body.get();
  // The body's object also hears about contacts of colliders on its descendants; the test avoids
  // notifying one object twice.
  if (body && &body->gameObject() != &self->gameObject()) gather(body->gameObject());

  const bool trigger = e.pair.trigger;
  for (auto& r : receivers) {
    Component* c = r.get();
    // Tested right before each call, as an earlier receiver may have destroyed or disabled this
    // one.
    if (!c || !c->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case Kind::Enter:
        trigger ? c->onTriggerEnter(info) : c->onCollisionEnter(info);
        break;
      case Kind::Stay:
        c->onCollisionStay(info);
        break;
      case Kind::Exit:
        trigger ? c->onTriggerExit(info) : c->onCollisionExit(info);
        break;
    }
  }
}

}  // namespace engine

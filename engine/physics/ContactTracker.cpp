// Pair bookkeeping across physics steps and the delivery of trigger and collision callbacks.
#include "engine/physics/ContactTracker.h"

#include <algorithm>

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

bool ContactTracker::reportsEvents(const Collider& a, const Collider& b) {
  if (a.isTrigger || b.isTrigger) return a.attachedBody() || b.attachedBody();
  return dynamicSide(a) || dynamicSide(b);
}

void ContactTracker::beginStep() {
  seenCount_ = 0;
  events_.clear();  // a step whose callbacks were never dispatched: its events point at reused pairs
}

ContactTracker::Pair* ContactTracker::record(Collider& a, Collider& b, const glm::vec3& velocityA,
                                             const glm::vec3& velocityB, bool& swapped) {
  if (&a == &b) return nullptr;
  swapped = a.serial() > b.serial();
  Collider& lo = swapped ? b : a;
  Collider& hi = swapped ? a : b;
  const PairKey key{lo.serial(), hi.serial()};
  // Points arrive manifold by manifold, so a pair's points come one after another.
  if (seenCount_ > 0) {
    Pair& last = (*seen_)[seenCount_ - 1];
    if (last.key == key && last.substep == substep_) return &last;
  }
  if (!reportsEvents(a, b)) return nullptr;
  if (seenCount_ == seen_->size()) seen_->emplace_back();
  Pair& p = (*seen_)[seenCount_++];
  p.key = key;
  p.a = {refTo(&lo), refTo(lo.attachedBody()), swapped ? velocityB : velocityA};
  p.b = {refTo(&hi), refTo(hi.attachedBody()), swapped ? velocityA : velocityB};
  p.trigger = lo.isTrigger || hi.isTrigger;
  p.substep = substep_;
  p.contacts.clear();
  return &p;
}

void ContactTracker::touch(Collider& a, Collider& b, const glm::vec3& point, const glm::vec3& normalOnB,
                           const glm::vec3& velocityA, const glm::vec3& velocityB) {
  bool swapped = false;
  Pair* p = record(a, b, velocityA, velocityB, swapped);
  if (!p || p->trigger || p->contacts.size() >= kMaxContactsPerPair) return;
  p->contacts.push_back({point, swapped ? -normalOnB : normalOnB});
}

void ContactTracker::touchWithoutPoints(Collider& a, Collider& b, const glm::vec3& velocityA,
                                        const glm::vec3& velocityB) {
  bool swapped = false;
  record(a, b, velocityA, velocityB, swapped);
}

void ContactTracker::mergeSeen() {
  // One entry per pair: velocities of its first substep (the impact), points of its last.
  order_.clear();
  for (size_t i = 0; i < seenCount_; ++i) order_.push_back(&(*seen_)[i]);
  std::sort(order_.begin(), order_.end(),
            [](const Pair* x, const Pair* y) { return x->key != y->key ? x->key < y->key : x->substep < y->substep; });
  size_t out = 0;
  for (size_t i = 0; i < order_.size();) {
    Pair* first = order_[i];
    size_t j = i + 1;
    while (j < order_.size() && order_[j]->key == first->key) ++j;
    Pair* last = order_[j - 1];
    if (last != first && !first->trigger) {
      first->contacts.swap(last->contacts);
      for (size_t k = i + 1; k + 1 < j; ++k)
        if (order_[k]->substep == last->substep)
          first->contacts.insert(first->contacts.end(), order_[k]->contacts.begin(), order_[k]->contacts.end());
    }
    order_[out++] = first;
    i = j;
  }
  order_.resize(out);
}

void ContactTracker::endStep() {
  mergeSeen();
  // Both lists are sorted by key: one walk finds what ended, what began and what goes on.
  const std::vector<Pair*>& previous = currentOrder_;
  size_t i = 0, j = 0;
  enters_.clear();
  stays_.clear();
  while (i < previous.size() || j < order_.size()) {
    if (j == order_.size() || (i < previous.size() && previous[i]->key < order_[j]->key)) {
      events_.push_back({Kind::Exit, previous[i++]});
    } else if (i == previous.size() || order_[j]->key < previous[i]->key) {
      enters_.push_back({Kind::Enter, order_[j++]});
    } else {
      if (previous[i]->trigger != order_[j]->trigger) {
        events_.push_back({Kind::Exit, previous[i]});
        enters_.push_back({Kind::Enter, order_[j]});
      } else if (!order_[j]->trigger) {
        stays_.push_back({Kind::Stay, order_[j]});
      }
      ++i, ++j;
    }
  }
  events_.insert(events_.end(), enters_.begin(), enters_.end());
  events_.insert(events_.end(), stays_.begin(), stays_.end());
  // The pairs seen become the current ones; the old pool takes the next step's records
  // (after this step's callbacks, which still read it for the exits).
  std::swap(current_, seen_);
  currentOrder_.swap(order_);
  seenCount_ = 0;
}

bool ContactTracker::touching(const Collider& a, const Collider& b) const {
  const PairKey key = a.serial() < b.serial() ? PairKey{a.serial(), b.serial()} : PairKey{b.serial(), a.serial()};
  auto it = std::lower_bound(currentOrder_.begin(), currentOrder_.end(), key,
                             [](const Pair* p, const PairKey& k) { return p->key < k; });
  return it != currentOrder_.end() && (*it)->key == key && (*it)->a.collider && (*it)->b.collider;
}

void ContactTracker::dispatch() {
  // Callbacks may end pairs or start a scene load: work on our own list.
  delivering_.swap(events_);
  events_.clear();
  for (const Event& e : delivering_) deliver(e);
  delivering_.clear();
}

void ContactTracker::deliver(const Event& e) {
  if (!e.pair->a.collider || !e.pair->b.collider) return;  // an exit whose other side is gone
  deliverTo(e.pair->a, e.pair->b, true, e);
  deliverTo(e.pair->b, e.pair->a, false, e);
}

void ContactTracker::deliverTo(const Side& receiver, const Side& other, bool receiverIsA, const Event& e) {
  Collider* self = receiver.collider.get();
  Collider* them = other.collider.get();
  if (!self || !them) return;
  info_.other = &them->gameObject();
  info_.otherCollider = them;
  RigidBody* otherBody = other.body.get();
  info_.otherBody = otherBody ? &otherBody->gameObject() : nullptr;
  info_.relativeVelocity = other.velocity - receiver.velocity;
  info_.contacts.clear();
  if (e.kind != Kind::Exit) {
    info_.contacts.assign(e.pair->contacts.begin(), e.pair->contacts.end());
    if (!receiverIsA)
      for (ContactPoint& cp : info_.contacts) cp.normal = -cp.normal;
  }
  GameObject& own = self->gameObject();
  RigidBody* body = receiver.body.get();
  const Ref<GameObject> bodyObject = body && &body->gameObject() != &own ? body->gameObject().ref() : nullptr;
  deliverToObject(own.ref(), e.kind, e.pair->trigger);
  if (bodyObject) deliverToObject(bodyObject, e.kind, e.pair->trigger);
}

void ContactTracker::deliverToObject(const Ref<GameObject>& target, Kind kind, bool trigger) {
  // By index and through a checked reference: a callback may add components, or even free
  // the object (a scene loaded at once); then the walk stops.
  for (size_t i = 0;; ++i) {
    GameObject* obj = target.get();
    if (!obj || i >= obj->components().size()) return;
    Component* c = obj->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (kind) {
      case Kind::Enter:
        trigger ? c->onTriggerEnter(info_) : c->onCollisionEnter(info_);
        break;
      case Kind::Stay:
        c->onCollisionStay(info_);
        break;
      case Kind::Exit:
        trigger ? c->onTriggerExit(info_) : c->onCollisionExit(info_);
        break;
    }
  }
}

}  // namespace engine

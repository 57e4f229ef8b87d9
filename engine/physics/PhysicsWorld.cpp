// The physics service: structure upkeep, transform sync both ways, the step and its contacts.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/FastBodyGuard.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsDispatcher.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Manifold points closer than this count as touching (Bullet keeps points a little apart too).
constexpr btScalar kTouchDistance = btScalar(0.01);

struct ObjectInfo {
  bool known = false;
  int layer = 0;
  const RigidBody* body = nullptr;
  bool trigger = false;
  bool dynamic = false;
};

ObjectInfo infoOf(const btCollisionObject& obj) {
  ObjectInfo i;
  if (obj.getUserIndex() == PhysicsWorld::kBodyTag) {
    const auto* b = static_cast<const RigidBody*>(obj.getUserPointer());
    i = {true, b->gameObject().layer(), b, false, !b->kinematic()};
  } else if (obj.getUserIndex() == PhysicsWorld::kColliderTag) {
    const auto* c = static_cast<const Collider*>(obj.getUserPointer());
    const RigidBody* b = c->attachedBody();
    i = {true, c->gameObject().layer(), b, c->isTrigger, b && !b->kinematic() && !c->isTrigger};
  }
  return i;
}

class WakeCallback : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == PhysicsWorld::kBodyTag && !obj->isStaticOrKinematicObject()) obj->activate(true);
    return true;
  }
};

}  // namespace

glm::vec3 PhysicsWorld::contactVelocity(const Collider& c) {
  const RigidBody* b = c.attachedBody();
  return b ? b->preSubstepVelocity_ : glm::vec3(0.0f);
}

// --- Service ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  filter_ = std::make_unique<PairFilter>(*this);
  createBulletWorld(btVector3(0, btScalar(-9.81), 0));
}

void PhysicsWorld::createBulletWorld(const btVector3& gravity) {
  query_.reset();
  guard_.reset();
  dynamics_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_ = std::make_unique<PhysicsDispatcher>(config_.get(), *this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(gravity);
  // Static colliders sleep; we update their boxes ourselves when their objects move.
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  tracker_ = std::make_unique<ContactTracker>();
  guard_ = std::make_unique<FastBodyGuard>(*this, *dynamics_);
  query_ = std::make_unique<PhysicsQuery>(*this, *dynamics_);
  serialCounter_ = 0;
  stepped_ = false;
}

void PhysicsWorld::startAfreshIfEmpty() {
  // Bullet's broadphase numbers its proxies and keeps its tree and pair cache shaped by what
  // was in it before; the order of contacts follows from that. A world that has emptied (a
  // scene replaced by the next) starts afresh, so a level plays the same whatever came before
  // it (a replay of it in a new game reaches the same finish).
  if (!stepped_ || !bodies_.empty() || !colliders_.empty() || actions_ != 0 ||
      dynamics_->getNumCollisionObjects() != 0 || dynamics_->getNumConstraints() != 0)
    return;
  createBulletWorld(dynamics_->getGravity());
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the service forget it; Bullet objects leave before the world goes.
  for (RigidBody* b : bodies_) {
    if (b->inWorld_) dynamics_->removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    b->physics_ = nullptr;
    b->colliders_.clear();
  }
  for (Collider* c : colliders_) {
    if (c->inWorld_) leaveObject(*c);
    c->watch_.clear();
    c->movedQueued_ = false;
    c->inWorld_ = false;
    c->physics_ = nullptr;
    c->body_ = nullptr;
    c->childIndex_ = -1;
  }
  dynamics_.reset();
}

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (PhysicsWorld* existing = of(world)) return *existing;
  auto physics = std::make_shared<PhysicsWorld>(world);
  world.setService<PhysicsWorld>(physics);
  world.addSystem(physics.get());
  return *physics;
}

PhysicsWorld* PhysicsWorld::of(const World& world) { return world.service<PhysicsWorld>(); }

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() { return *dynamics_; }

void PhysicsWorld::enterObject(Collider& c) {
  dynamics_->addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::leaveObject(Collider& c) { dynamics_->removeCollisionObject(c.object_.get()); }

void PhysicsWorld::addAction(btActionInterface* action) {
  startAfreshIfEmpty();
  dynamics_->addAction(action);
  ++actions_;
}

void PhysicsWorld::removeAction(btActionInterface* action) {
  dynamics_->removeAction(action);
  --actions_;
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(dynamics_->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  dynamics_->setGravity(toBt(g));
  for (RigidBody* b : bodies_) b->applyGravityFlag();
}

void PhysicsWorld::setSubsteps(int n) {
  substeps_ = std::clamp(n, 1, 16);
  for (RigidBody* b : bodies_) b->applyDamping();
}

double PhysicsWorld::substepLength() const { return world_.time().fixedDeltaTime / substeps_; }

// --- Pair rules -----------------------------------------------------------------------

bool PhysicsWorld::collidesForPairs(const btCollisionObject& a, const btCollisionObject& b) const {
  const ObjectInfo ia = infoOf(a);
  const ObjectInfo ib = infoOf(b);
  if (!ia.known || !ib.known) return true;
  if (ia.body && ia.body == ib.body) return false;  // parts of one body never meet
  if (!layers_.collides(ia.layer, ib.layer)) return false;
  if (ia.trigger || ib.trigger) return ia.body || ib.body;
  return ia.dynamic || ib.dynamic;  // two immovable solids have nothing to solve or report
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject& obj, int childIndex) const {
  if (obj.getUserIndex() == kColliderTag) return static_cast<Collider*>(obj.getUserPointer());
  if (obj.getUserIndex() != kBodyTag) return nullptr;
  const auto* b = static_cast<const RigidBody*>(obj.getUserPointer());
  if (b->colliders_.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(b->colliders_.size())) return b->colliders_[childIndex];
  return b->colliders_.front();
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) {
    spdlog::warn("ignoreLayerCollision: layers {} and {} must be 0 … 31", a, b);
    return;
  }
  if (layers_.collides(a, b) == !ignore) return;
  layers_.setIgnored(a, b, ignore);
  reenterLayers(a, b);
}

void PhysicsWorld::reenterLayers(int a, int b) {
  // Bullet keeps pairs it already has and never looks again at pairs it refused, so the
  // objects of both layers re-enter and every pair of theirs is judged anew.
  for (RigidBody* body : bodies_) {
    const int l = body->gameObject().layer();
    if (body->inWorld_ && (l == a || l == b)) reenter(*body);
  }
  for (Collider* c : colliders_) {
    const int l = c->gameObject().layer();
    if (c->inWorld_ && (l == a || l == b)) reenterObject(*c);
  }
}

void PhysicsWorld::reenter(RigidBody& body) {
  if (stepping_) return spdlog::error("physics: a body cannot change kind while Bullet steps");
  const bool was = body.inWorld_;
  if (was) dynamics_->removeRigidBody(body.body_.get());
  body.applySettings();
  body.cachedLayer_ = body.gameObject().layer();
  if (was) dynamics_->addRigidBody(body.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  for (Collider* c : movingTriggers_)
    if (c->body_ == &body) reenterObject(*c);
}

void PhysicsWorld::reenterObject(Collider& c) {
  if (!c.inWorld_) return;
  leaveObject(c);
  c.cachedLayer_ = c.gameObject().layer();
  enterObject(c);
}

// --- Registration ---------------------------------------------------------------------

void PhysicsWorld::addBody(RigidBody& body) {
  if (body.physics_ == this) return;
  startAfreshIfEmpty();
  body.physics_ = this;
  body.shapeDirty_ = true;
  body.cachedLayer_ = body.gameObject().layer();
  bodies_.push_back(&body);
  structureDirty_ = true;  // colliders below it now belong to it
}

void PhysicsWorld::removeBody(RigidBody& body) {
  if (body.physics_ != this) return;
  if (body.inWorld_) dynamics_->removeRigidBody(body.body_.get());
  body.inWorld_ = false;
  for (Collider* c : colliders_)
    if (c->body_ == &body) detachCollider(*c, false);
  body.colliders_.clear();
  auto fresh = std::make_unique<btCompoundShape>();
  body.body_->setCollisionShape(fresh.get());
  body.compound_ = std::move(fresh);
  body.pendingForce_ = body.pendingTorque_ = glm::vec3(0.0f);
  std::erase(bodies_, &body);
  body.physics_ = nullptr;
  structureDirty_ = true;  // its colliders fall back to static or to a body higher up
  listsDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.physics_ == this) return;
  startAfreshIfEmpty();
  c.physics_ = this;
  c.registered_ = true;
  if (c.serial_ == 0) c.serial_ = nextSerial();
  colliders_.push_back(&c);
  structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.physics_ != this) return;
  detachCollider(c, true);
  std::erase(colliders_, &c);
  std::erase(staticObjects_, &c);
  std::erase(movingTriggers_, &c);
  c.physics_ = nullptr;
  c.registered_ = false;
}

void PhysicsWorld::markShapeDirty(RigidBody& body) {
  body.shapeDirty_ = true;
  structureDirty_ = true;
}

// --- Structure ------------------------------------------------------------------------

RigidBody* PhysicsWorld::ownerOf(const Collider& c) const {
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->physics_ == this) return b;
  return nullptr;
}

void PhysicsWorld::rebuildStructure() {
  structureDirty_ = false;
  ++stats_.structureRebuilds;
  // Colliders that change owner leave first, and the bodies they leave are rebuilt before
  // anything joins: a compound must never hold a shape that its collider rebuilds.
  std::vector<std::pair<Collider*, RigidBody*>> moves;
  for (Collider* c : colliders_) {
    RigidBody* owner = ownerOf(*c);
    const bool placed = c->inWorld_ || c->childIndex_ >= 0;
    if (placed && owner == c->body_) continue;
    detachCollider(*c, false);
    moves.emplace_back(c, owner);
  }
  for (RigidBody* b : bodies_)
    if (b->shapeDirty_ && b->inWorld_) rebuildBody(*b);
  for (auto& [c, owner] : moves) attachCollider(*c, owner);
  for (RigidBody* b : bodies_)
    if (b->shapeDirty_ || !b->inWorld_) rebuildBody(*b);
  listsDirty_ = true;
}

void PhysicsWorld::forgetTouched(Collider& c) {
  c.watch_.clear();
  if (!c.movedQueued_) return;
  std::erase(touchedStatics_, &c);
  c.movedQueued_ = false;
}

void PhysicsWorld::detachCollider(Collider& c, bool rebuildOwner) {
  if (c.inWorld_) leaveObject(c);
  forgetTouched(c);
  c.inWorld_ = false;
  RigidBody* b = c.body_;
  c.body_ = nullptr;
  if (b && c.childIndex_ >= 0) {
    std::erase(b->colliders_, &c);
    b->shapeDirty_ = true;
    // The compound refers to this collider's shape, which may be freed next: rebuild now.
    if (rebuildOwner && b->physics_ == this) rebuildBody(*b);
  }
  c.childIndex_ = -1;
  listsDirty_ = true;
}

void PhysicsWorld::attachCollider(Collider& c, RigidBody* owner) {
  c.body_ = owner;
  c.cachedLayer_ = c.gameObject().layer();
  c.buildShape();
  listsDirty_ = true;
  if (owner && !c.isTrigger) {
    owner->colliders_.push_back(&c);
    owner->shapeDirty_ = true;
    c.childIndex_ = static_cast<int>(owner->colliders_.size()) - 1;  // final index set by rebuildBody
    return;
  }
  if (!c.object_) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderTag);
  }
  btCollisionObject& obj = *c.object_;
  obj.setCollisionShape(c.shape_.get());
  int flags = c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  obj.setCollisionFlags(flags);
  if (owner) {
    obj.forceActivationState(DISABLE_DEACTIVATION);
    followBody(c);
  } else {
    obj.forceActivationState(ISLAND_SLEEPING);
    obj.setWorldTransform(toBt(c.worldCenter(), c.transform().rotation()));
    c.rememberPlacement();
  }
  enterObject(c);
  c.inWorld_ = true;
  if (!owner) wakeBodiesNear(obj);
}

void PhysicsWorld::rebuildBody(RigidBody& b) {
  b.shapeDirty_ = false;
  if (b.inWorld_) dynamics_->removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  std::sort(b.colliders_.begin(), b.colliders_.end(),
            [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
  const glm::vec3 com = b.comFromObject();
  const glm::quat inv = glm::inverse(b.transform().rotation());
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders_.size()));
  for (size_t i = 0; i < b.colliders_.size(); ++i) {
    Collider& c = *b.colliders_[i];
    c.buildShape();
    c.offsetPosition_ = inv * (c.worldCenter() - com);
    c.offsetRotation_ = glm::normalize(inv * c.transform().rotation());
    c.childIndex_ = static_cast<int>(i);
    compound->addChildShape(toBt(c.offsetPosition_, c.offsetRotation_), c.shape_.get());
  }
  b.compound_ = std::move(compound);
  // One convex collider centred on the centre of mass needs no compound: Bullet's box-box and
  // convex paths are a good deal quicker than its compound one (most cars are just that).
  btCollisionShape* shape = b.compound_.get();
  if (b.colliders_.size() == 1 && b.colliders_[0]->shape_->isConvex() &&
      glm::length(b.colliders_[0]->offsetPosition_) < 1e-5f &&
      std::abs(std::abs(b.colliders_[0]->offsetRotation_.w) - 1.0f) < 1e-6f)
    shape = b.colliders_[0]->shape_.get();
  b.body_->setCollisionShape(shape);

  const float m = std::max(b.mass, 1e-4f);
  b.localInertia_ = glm::vec3(0.0f);
  b.ccdRadius_ = 0.0f;
  if (!b.colliders_.empty()) {
    btVector3 inertia;
    // From the compound's bounding box even when Bullet gets the shape itself, so that a body's
    // inertia does not depend on whether its collider happens to sit on the centre of mass.
    b.compound_->calculateLocalInertia(btScalar(m), inertia);
    b.localInertia_ = toGlm(inertia);
    btVector3 lo, hi;
    b.compound_->getAabb(btTransform::getIdentity(), lo, hi);
    // The largest sphere around the centre of mass that stays inside the bounding box.
    const glm::vec3 reach = glm::min(-toGlm(lo), toGlm(hi));
    b.ccdRadius_ = std::max(0.9f * std::min(reach.x, std::min(reach.y, reach.z)), 0.0f);
  }
  b.applySettings();
  placeBody(b, false);
  b.cachedLayer_ = b.gameObject().layer();
  dynamics_->addRigidBody(b.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld_ = true;
  for (Collider* c : colliders_)
    if (c->body_ == &b && c->inWorld_) {
      c->offsetPosition_ = inv * (c->worldCenter() - com);
      c->offsetRotation_ = glm::normalize(inv * c->transform().rotation());
      followBody(*c);
    }
}

void PhysicsWorld::refreshColliderLists() {
  listsDirty_ = false;
  staticObjects_.clear();
  movingTriggers_.clear();
  triggers_ = 0;
  for (Collider* c : colliders_) {
    if (!c->inWorld_) continue;
    triggers_ += c->isTrigger ? 1 : 0;
    if (!c->body_) c->staticIndex_ = staticObjects_.size();
    (c->body_ ? movingTriggers_ : staticObjects_).push_back(c);
  }
}

// --- Poses ----------------------------------------------------------------------------

void PhysicsWorld::placeBody(RigidBody& b, bool wake) {
  btRigidBody& rb = *b.body_;
  const btTransform pose = toBt(b.comFromObject(), b.transform().rotation());
  rb.setWorldTransform(pose);
  // A teleport, not a motion: Bullet must not read the jump as a kinematic velocity.
  rb.setInterpolationWorldTransform(pose);
  const Transform& t = b.transform();
  b.syncedLocalPosition_ = t.localPosition();
  b.syncedLocalRotation_ = t.localRotation();
  b.syncedParent_ = t.parent();
  if (b.inWorld_) {
    dynamics_->updateSingleAabb(&rb);
    if (wake && !b.isKinematic) rb.activate(true);
    for (Collider* c : movingTriggers_)
      if (c->body_ == &b) followBody(*c);
    ++stats_.teleports;
  }
}

void PhysicsWorld::followBody(Collider& c) {
  const btTransform pose = c.body_->body_->getWorldTransform() * toBt(c.offsetPosition_, c.offsetRotation_);
  c.object_->setWorldTransform(pose);
  c.object_->setInterpolationWorldTransform(pose);
  if (c.inWorld_) dynamics_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::placeOwnObject(Collider& c) {
  const glm::vec3 scale = glm::abs(c.transform().lossyScale());
  if (scale != c.shapeScale_) {
    // A new size needs a new shape; Bullet caches shape-specific work per pair, so re-enter.
    leaveObject(c);
    c.buildShape();
    c.object_->setCollisionShape(c.shape_.get());
    enterObject(c);
  }
  wakeBodiesNear(*c.object_);  // bodies resting on it where it was
  c.object_->setWorldTransform(toBt(c.worldCenter(), c.transform().rotation()));
  c.rememberPlacement();
  dynamics_->updateSingleAabb(c.object_.get());
  wakeBodiesNear(*c.object_);  // and where it is now
}

void PhysicsWorld::wakeBodiesNear(const btCollisionObject& obj) {
  btVector3 lo, hi;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
  WakeCallback wake;
  broadphase_->aabbTest(lo, hi, wake);
}

void PhysicsWorld::syncTransforms() {
  if (stepping_) return;
  if (structureDirty_) rebuildStructure();
  if (listsDirty_) refreshColliderLists();
  checkMovedObjects();
}

void PhysicsWorld::checkMovedObjects() {
  for (RigidBody* b : bodies_) {
    if (!b->inWorld_) continue;
    if (b->gameObject().layer() != b->cachedLayer_) reenter(*b);
    const Transform& t = b->transform();
    if (t.localPosition() != b->syncedLocalPosition_ || t.localRotation() != b->syncedLocalRotation_ ||
        t.parent() != b->syncedParent_)
      placeBody(*b, true);
  }
  if (!touchedStatics_.empty()) {
    // Only what was written to since the last look; in the static list's order, as if every
    // collider had been looked at.
    std::vector<Collider*> touched;
    touched.swap(touchedStatics_);
    std::sort(touched.begin(), touched.end(),
              [](const Collider* x, const Collider* y) { return x->staticIndex_ < y->staticIndex_; });
    for (Collider* c : touched) {
      c->movedQueued_ = false;
      if (!c->inWorld_ || c->body_) continue;
      if (c->gameObject().layer() != c->cachedLayer_) reenterObject(*c);
      if (c->movedSincePlacement()) placeOwnObject(*c);
    }
  }
  for (Collider* c : movingTriggers_)
    if (c->gameObject().layer() != c->cachedLayer_) reenterObject(*c);
}

// --- Stepping -------------------------------------------------------------------------

void PhysicsWorld::fixedStep(double dt) {
  syncTransforms();
  stepping_ = true;
  stepped_ = true;
  const btScalar h = btScalar(dt / substeps_);
  tracker_->beginStep();
  beginStepState();
  for (int i = 0; i < substeps_; ++i) {
    prepareSubstep(i);
    tracker_->beginSubstep();
    dynamics_->stepSimulation(h, 0, h);
    stats_.sweptStops += static_cast<std::uint64_t>(guard_->afterSubstep(bodies_));
    scanContacts();
  }
  writeBackPoses();
  rebalanceStaticTree();
  if (anyTrigger()) guard_->sweepThroughTriggers(bodies_, *tracker_);
  tracker_->endStep();
  stepping_ = false;
  ++stats_.steps;
}

void PhysicsWorld::dispatchEvents() { tracker_->dispatch(); }

void PhysicsWorld::rebalanceStaticTree() {
  // Bullet's broadphase moves objects that stay put into its tree of fixed objects one at a
  // time, and a scene's many static colliders arriving together make a deep, lopsided tree that
  // every moving body's box is checked against each step. Once a large batch has arrived, the
  // tree is built again from the top (a level's few static colliders never get here).
  auto& tree = static_cast<btDbvtBroadphase&>(*broadphase_).m_sets[1];
  if (tree.m_leaves < staticLeavesAtRebalance_ + kRebalanceBatch) {
    staticLeavesAtRebalance_ = std::min(staticLeavesAtRebalance_, tree.m_leaves);
    return;
  }
  tree.optimizeTopDown();
  static_cast<btDbvtBroadphase&>(*broadphase_).m_fixedleft = 0;  // nothing left to tidy bit by bit
  staticLeavesAtRebalance_ = tree.m_leaves;
}

void PhysicsWorld::beginStepState() {
  for (RigidBody* b : bodies_) {
    const btTransform& t = b->body_->getWorldTransform();
    b->stepStartPosition_ = toGlm(t.getOrigin());
    if (b->pendingMove_.position || b->pendingMove_.rotation) {
      b->moveStartPosition_ = b->stepStartPosition_;
      b->moveStartRotation_ = toGlm(t.getRotation());
    }
  }
}

void PhysicsWorld::prepareSubstep(int index) {
  for (RigidBody* b : bodies_) {
    if (!b->inWorld_) continue;
    btRigidBody& rb = *b->body_;
    if (!b->isKinematic) {
      if (b->pendingForce_ != glm::vec3(0.0f)) rb.applyCentralForce(toBt(b->pendingForce_));
      if (b->pendingTorque_ != glm::vec3(0.0f)) rb.applyTorque(toBt(b->pendingTorque_));
    } else if (b->pendingMove_.position || b->pendingMove_.rotation) {
      // A kinematic move spreads over the substeps, so Bullet sees a steady velocity.
      const float alpha = float(index + 1) / float(substeps_);
      const glm::quat objRot = b->pendingMove_.rotation.value_or(b->moveStartRotation_);
      const glm::vec3 objPos =
          b->pendingMove_.position.value_or(b->moveStartPosition_ - b->moveStartRotation_ * b->centerOfMass);
      const glm::vec3 targetCom = objPos + objRot * b->centerOfMass;
      const glm::vec3 p = glm::mix(b->moveStartPosition_, targetCom, alpha);
      const glm::quat r = glm::slerp(b->moveStartRotation_, objRot, alpha);
      rb.setWorldTransform(toBt(p, r));
    }
    b->preSubstepVelocity_ = b->impactPending_ ? b->impactVelocity_ : toGlm(rb.getLinearVelocity());
    b->preSubstepPosition_ = toGlm(rb.getWorldTransform().getOrigin());
  }
  for (Collider* c : movingTriggers_) followBody(*c);
}

void PhysicsWorld::scanContacts() {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject& a = *m->getBody0();
    const btCollisionObject& b = *m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* ca = colliderOf(a, pt.m_index0);
      Collider* cb = colliderOf(b, pt.m_index1);
      if (!ca || !cb) continue;
      const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      tracker_->touch(*ca, *cb, toGlm(mid), toGlm(pt.m_normalWorldOnB), contactVelocity(*ca), contactVelocity(*cb));
    }
  }
}

void PhysicsWorld::writeBackPoses() {
  for (RigidBody* b : bodies_) {
    if (!b->inWorld_) continue;
    btRigidBody& rb = *b->body_;
    const bool moved = b->isKinematic ? (b->pendingMove_.position || b->pendingMove_.rotation) : rb.isActive();
    if (moved) {
      const glm::quat rot = toGlm(rb.getWorldTransform().getRotation());
      const glm::vec3 pos = toGlm(rb.getWorldTransform().getOrigin()) - rot * b->centerOfMass;
      Transform& t = b->transform();
      t.setPosition(pos);
      t.setRotation(rot);
      b->syncedLocalPosition_ = t.localPosition();
      b->syncedLocalRotation_ = t.localRotation();
      b->syncedParent_ = t.parent();
    }
    b->pendingMove_ = {};
    b->pendingForce_ = b->pendingTorque_ = glm::vec3(0.0f);
  }
}

// --- Queries --------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers,
                                                const RigidBody* ignoreBody) {
  syncTransforms();
  return query_->raycast(origin, direction, maxDistance, layerMask, hitTriggers, ignoreBody);
}

std::vector<Collider*> PhysicsWorld::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, std::uint32_t layerMask, bool hitTriggers) {
  syncTransforms();
  return query_->overlapBox(center, halfExtents, rotation, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) {
  syncTransforms();
  return query_->overlapSphere(center, radius, layerMask, hitTriggers);
}

}  // namespace engine

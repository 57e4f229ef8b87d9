// The fast-body guard: bodies that would skip a wall, each other or a thin trigger within one step.
#include "engine/physics/FastBodyGuard.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::toBt;
using bullet::toGlm;

namespace {

// How deep a fast body stopped by the swept test is left in the surface it hit.
constexpr btScalar kSweptSink = btScalar(0.01);

// Every trigger a sphere sweeps through (fast bodies crossing thin trigger volumes in one step).
class TriggerSweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  TriggerSweepCallback(const PhysicsWorld& physics, const btCollisionObject& mover)
      : physics_(physics), mover_(mover) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() != PhysicsWorld::kColliderTag) return false;
    const auto* c = static_cast<const Collider*>(obj->getUserPointer());
    return c->isTrigger && physics_.collidesForPairs(mover_, *obj);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    Collider* c = physics_.colliderOf(*r.m_hitCollisionObject, -1);
    if (c && std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
    return m_closestHitFraction;  // keep going: every trigger on the way counts
  }

  std::vector<Collider*> hits;

 private:
  const PhysicsWorld& physics_;
  const btCollisionObject& mover_;
};

// The first solid surface a fast body's inscribed sphere runs into (our continuous collision:
// Bullet's own skips compound shapes, and every body here is one).
class SolidSweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  SolidSweepCallback(const PhysicsWorld& physics, const btCollisionObject& mover, const btVector3& motion)
      : physics_(physics), mover_(mover), motion_(motion) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == &mover_ || !obj->hasContactResponse()) return false;
    return physics_.collidesForPairs(mover_, *obj);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we slide along or move away from are no obstacle.
    if (n.dot(motion_.normalized()) >= -strictness) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hitObject = r.m_hitCollisionObject;
    hitNormal = n;
    return r.m_hitFraction;
  }

  const btCollisionObject* hitObject = nullptr;
  btVector3 hitNormal{0, 0, 0};
  btScalar strictness = btScalar(0.001);  // how squarely a surface must face the motion to count

 private:
  const PhysicsWorld& physics_;
  const btCollisionObject& mover_;
  btVector3 motion_;
};

}  // namespace

FastBodyGuard::FastBodyGuard(const PhysicsWorld& physics, btDiscreteDynamicsWorld& dynamics)
    : physics_(physics), dynamics_(dynamics) {}

int FastBodyGuard::afterSubstep(const std::vector<RigidBody*>& bodies) {
  forgetImpactImpulses(bodies);
  return stopAtSurfaces(bodies) + stopAtEachOther(bodies);
}

int FastBodyGuard::stopAtSurfaces(const std::vector<RigidBody*>& bodies) {
  int stopped = 0;
  // A body that moved farther than its inscribed sphere in this substep may have skipped a wall:
  // sweep the sphere along the move and, on a hit, put the body back where the sphere touched.
  // Its velocity stays, so the next substep meets the surface and the solver stops or deflects it.
  for (RigidBody* b : bodies) {
    if (!b->inWorld_ || b->isKinematic || !b->continuous || b->ccdRadius_ <= 0.0f) continue;
    btRigidBody& rb = *b->body_;
    const btVector3 from = toBt(b->preSubstepPosition_);
    const btVector3 to = rb.getWorldTransform().getOrigin();
    const btVector3 motion = to - from;
    if (motion.length2() <= btScalar(b->ccdRadius_) * btScalar(b->ccdRadius_)) continue;
    btSphereShape sphere(btScalar(b->ccdRadius_));
    SolidSweepCallback sweep(physics_, rb, motion);
    const btQuaternion rot = rb.getWorldTransform().getRotation();
    dynamics_.convexSweepTest(&sphere, btTransform(rot, from), btTransform(rot, to), sweep);
    if (!sweep.hitObject) continue;
    const btScalar fraction =
        std::min(sweep.m_closestHitFraction,
                 btScalar(shapeHitFraction(*b, from, to, *sweep.hitObject, sweep.hitObject->getWorldTransform())));
    // A little into the surface: Bullet makes contacts for overlaps, so the next substep's solver
    // meets the surface (and the contact callbacks see the impact speed).
    const btScalar sink = std::min(fraction + kSweptSink / motion.length(), sweep.m_closestHitFraction);
    putBackAtImpact(*b, from + motion * sink);
    if (sweep.hitObject->isStaticOrKinematicObject()) {
      // An immovable surface: take the speed into it here. Left to the solver, one impulse
      // that size lands unevenly on the contact points and sets the body spinning.
      const btVector3 n = sweep.hitNormal.normalized();
      const btScalar into = rb.getLinearVelocity().dot(n);
      if (into < 0) rb.setLinearVelocity(rb.getLinearVelocity() - n * into);
    }
    ++stopped;
  }
  return stopped;
}

int FastBodyGuard::stopAtEachOther(const std::vector<RigidBody*>& bodies) {
  int stopped = 0;
  // Two bodies closing fast can cross within one substep with neither ending on the other's
  // path, so neither one's own sweep finds the other: their motion relative to each other tells.
  // Cheap enough for every moving body, also those without the sweep against the world (cars
  // sweep their chassis themselves, but only against what stands still).
  movers_.clear();
  for (RigidBody* b : bodies) {
    if (!b->inWorld_ || b->isKinematic || b->ccdRadius_ <= 0.0f) continue;
    const glm::vec3 move = toGlm(b->body_->getWorldTransform().getOrigin()) - b->preSubstepPosition_;
    movers_.push_back({b, move, glm::dot(move, move) > b->ccdRadius_ * b->ccdRadius_, glm::length(move)});
  }
  for (size_t i = 0; i < movers_.size(); ++i)
    for (size_t j = i + 1; j < movers_.size(); ++j) {
      const Mover& a = movers_[i];
      const Mover& b = movers_[j];
      if (!a.fast && !b.fast) continue;
      // Bodies moving together, or too far apart to meet in this substep, are quickly done with.
      const glm::vec3 rel = a.move - b.move;
      const float rel2 = glm::dot(rel, rel);
      const float reach = a.body->ccdRadius_ + b.body->ccdRadius_;
      if (rel2 <= reach * reach) continue;
      // Far apart for sure (by more than both moves and a margin): no root needed to tell.
      const glm::vec3 apart = a.body->preSubstepPosition_ - b.body->preSubstepPosition_;
      const float farEnough = (reach + a.distance + b.distance) * 1.01f + 1e-3f;
      if (glm::dot(apart, apart) > farEnough * farEnough) continue;
      const float gap = glm::length(apart) - reach;
      if (gap * gap > rel2) continue;
      if (stopPairWhereTheyMeet(*a.body, *b.body)) ++stopped;
    }
  return stopped;
}

bool FastBodyGuard::stopPairWhereTheyMeet(RigidBody& a, RigidBody& b) {
  btRigidBody& ra = *a.body_;
  btRigidBody& rb = *b.body_;
  const btVector3 fromA = toBt(a.preSubstepPosition_);
  const btVector3 fromB = toBt(b.preSubstepPosition_);
  const btVector3 moveA = ra.getWorldTransform().getOrigin() - fromA;
  const btVector3 moveB = rb.getWorldTransform().getOrigin() - fromB;
  const btScalar reach = btScalar(a.ccdRadius_ + b.ccdRadius_);
  // B stands still at its start; A moves by the difference. The inscribed spheres meeting on
  // the way, but apart at both ends, means the bodies went through each other.
  const btVector3 start = fromA - fromB;
  const btVector3 rel = moveA - moveB;
  const btScalar len2 = rel.length2();
  if (len2 <= reach * reach || start.length2() <= reach * reach || (start + rel).length2() <= reach * reach)
    return false;
  const btScalar half = start.dot(rel);
  const btScalar disc = half * half - len2 * (start.length2() - reach * reach);
  if (half >= 0 || disc < 0) return false;
  const btScalar sphereTouch = (-half - std::sqrt(disc)) / len2;
  if (sphereTouch > 1 || !physics_.collidesForPairs(ra, rb)) return false;
  // The spheres sit inside the bodies: their real shapes touched earlier. Back both to just past
  // that touch, velocities kept, so the next substep's solver meets the contact.
  const btTransform poseB(rb.getWorldTransform().getRotation(), fromB);
  const btScalar touch = std::min(sphereTouch, btScalar(shapeHitFraction(a, fromA, fromA + rel, rb, poseB)));
  const btScalar at = std::min(touch + kSweptSink / std::sqrt(len2), sphereTouch);
  putBackAtImpact(a, fromA + moveA * at);
  putBackAtImpact(b, fromB + moveB * at);
  return true;
}

void FastBodyGuard::putBackAtImpact(RigidBody& b, const btVector3& at) {
  btRigidBody& rb = *b.body_;
  btTransform placed = rb.getWorldTransform();
  placed.setOrigin(at);
  rb.setWorldTransform(placed);
  rb.setInterpolationWorldTransform(placed);
  dynamics_.updateSingleAabb(&rb);
  // The contact callbacks of the next substep report the speed it hit with.
  b.impactVelocity_ = toGlm(rb.getLinearVelocity());
  b.impactPending_ = true;
}

void FastBodyGuard::forgetImpactImpulses(const std::vector<RigidBody*>& bodies) {
  // The substep after a swept stop absorbs the whole impact in one huge impulse. Bullet would
  // warm-start the next substep with most of it and not quite take it back, so the body would
  // bounce off at a few m/s: those contacts start the next substep cold.
  bool any = false;
  for (RigidBody* b : bodies) any = any || b->impactPending_;
  if (!any) return;
  auto impacted = [](const btCollisionObject* o) {
    return o->getUserIndex() == PhysicsWorld::kBodyTag &&
           static_cast<const RigidBody*>(o->getUserPointer())->impactPending_;
  };
  btDispatcher& dispatcher = *dynamics_.getDispatcher();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (!impacted(m->getBody0()) && !impacted(m->getBody1())) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& pt = m->getContactPoint(j);
      pt.m_appliedImpulse = 0;
      pt.m_appliedImpulseLateral1 = 0;
      pt.m_appliedImpulseLateral2 = 0;
    }
  }
  for (RigidBody* b : bodies) b->impactPending_ = false;
}

double FastBodyGuard::shapeHitFraction(const RigidBody& b, const btVector3& from, const btVector3& to,
                                       const btCollisionObject& obstacle, const btTransform& obstaclePose) const {
  // The sphere sits inside the body, so where it touches, the body's own faces are already deep
  // in the obstacle: sweep the real (convex) parts against that obstacle for the first touch.
  const btVector3 motion = to - from;
  const btQuaternion rot = b.body_->getWorldTransform().getRotation();
  btScalar best = 1;
  const bool direct = b.body_->getCollisionShape() != b.compound_.get();
  const int parts = direct ? 1 : b.compound_->getNumChildShapes();
  for (int i = 0; i < parts; ++i) {
    const btCollisionShape* child = direct ? b.body_->getCollisionShape() : b.compound_->getChildShape(i);
    if (!child->isConvex()) continue;
    const btTransform local = direct ? btTransform::getIdentity() : b.compound_->getChildTransform(i);
    SolidSweepCallback part(physics_, *b.body_, motion);
    part.strictness = btScalar(0.2);  // resting contacts under the body are no obstacle ahead
    btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(child), btTransform(rot, from) * local,
                                        btTransform(rot, to) * local, const_cast<btCollisionObject*>(&obstacle),
                                        obstacle.getCollisionShape(), obstaclePose, part, 0);
    if (part.hitObject) best = std::min(best, part.m_closestHitFraction);
  }
  return double(best);
}

void FastBodyGuard::sweepThroughTriggers(const std::vector<RigidBody*>& bodies, ContactTracker& tracker) {
  for (RigidBody* b : bodies) {
    if (!b->inWorld_ || b->isKinematic || !b->continuous || b->colliders_.empty() || b->ccdRadius_ <= 0.0f) continue;
    const glm::vec3 to = toGlm(b->body_->getWorldTransform().getOrigin());
    if (glm::length(to - b->stepStartPosition_) <= b->ccdRadius_) continue;  // overlaps already tell
    btSphereShape sphere(btScalar(b->ccdRadius_));
    TriggerSweepCallback sweep(physics_, *b->body_);
    btTransform from(btQuaternion::getIdentity(), toBt(b->stepStartPosition_));
    btTransform till(btQuaternion::getIdentity(), toBt(to));
    dynamics_.convexSweepTest(&sphere, from, till, sweep);
    for (Collider* trigger : sweep.hits)
      tracker.touchWithoutPoints(*b->colliders_.front(), *trigger, b->preSubstepVelocity_,
                                 PhysicsWorld::contactVelocity(*trigger));
  }
}

}  // namespace engine

// The world's queries: the closest collider along a ray, and every collider overlapping a shape.
#include "engine/physics/PhysicsQuery.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Keeps the ray's end finite when a caller passes a huge or infinite maxDistance.
constexpr float kMaxRayLength = 1.0e5f;

// A layer outside 0 … 31 passes whatever the mask, in line with LayerMatrix, where such layers
// always collide. The range test comes first because a shift by such a number is undefined.
bool layerInMask(int layer, std::uint32_t mask) { return layer < 0 || layer > 31 || ((mask >> layer) & 1u); }

// Accepts a query hit on a collider: layer mask, triggers, one body to skip.
bool queryAccepts(const Collider* c, std::uint32_t mask, bool hitTriggers, const RigidBody* ignore) {
  if (!c) return false;
  if (c->isTrigger && !hitTriggers) return false;
  // The null test matters: without it, a call with no body to ignore would reject each collider
  // that has no body.
  if (ignore && c->attachedBody() == ignore) return false;
  return layerInMask(c->layer(), mask);
}

// Keeps the closest accepted hit. Bullet asks needsCollision once per object, then addSingleResult
// per hit, where the exact collider is known and the filter can be applied in full.
class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const PhysicsWorld& physics, std::uint32_t mask, bool hitTriggers, const RigidBody* ignore)
      : physics_(physics), mask_(mask), hitTriggers_(hitTriggers), ignore_(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // A body's solid colliders share one Bullet object but may sit on different layers, so only
    // the ignored body is turned away here; the mask waits for addSingleResult.
    if (obj->getUserIndex() == PhysicsWorld::kBodyTag) return obj->getUserPointer() != ignore_;
    if (obj->getUserIndex() == PhysicsWorld::kColliderTag)
      return queryAccepts(static_cast<const Collider*>(obj->getUserPointer()), mask_, hitTriggers_, ignore_);
    return false;  // objects that are not ours (debug or probe objects)
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child index in m_triangleIndex and marks it with a
    // shape part of -1. Otherwise that field is a mesh triangle, which must not be taken for a
    // child; -1 makes colliderOf use the body's first collider.
    const int child =
        r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = physics_.colliderOf(*r.m_collisionObject, child);
    // Returning the old fraction leaves the ray its length, so a collider behind the rejected one
    // can still be found.
    if (!queryAccepts(c, mask_, hitTriggers_, ignore_)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    // A normal given in the object's space is only rotated: a direction takes no translation.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  // Stays null until a hit is accepted, which is how raycast recognises a miss.
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  const PhysicsWorld& physics_;
  std::uint32_t mask_;
  bool hitTriggers_;
  const RigidBody* ignore_;
};

// Gathers each accepted collider once, however many contact points the probe has with it.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const PhysicsWorld& physics, const btCollisionObject& probe, std::uint32_t mask, bool hitTriggers)
      : physics_(physics), probe_(probe), mask_(mask), hitTriggers_(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == PhysicsWorld::kBodyTag) return true;
    if (obj->getUserIndex() == PhysicsWorld::kColliderTag)
      return queryAccepts(static_cast<const Collider*>(obj->getUserPointer()), mask_, hitTriggers_, nullptr);
    return false;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points where the shapes are near but still apart; a positive distance is
    // such a gap, not an overlap.
    if (cp.getDistance() > 0) return 0;
    // The probe may arrive on either side, so the other object and its child index must be taken
    // from the same, opposite side.
    const bool probeIs0 = w0->getCollisionObject() == &probe_;
    const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = physics_.colliderOf(*other, probeIs0 ? index1 : index0);
    if (queryAccepts(c, mask_, hitTriggers_, nullptr) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }

  std::vector<Collider*> found;

 private:
  const PhysicsWorld& physics_;
  // Compared by address to tell the probe from the object it meets.
  const btCollisionObject& probe_;
  std::uint32_t mask_;
  bool hitTriggers_;
};

}  // namespace

PhysicsQuery::PhysicsQuery(const PhysicsWorld& physics, btCollisionWorld& collision)
    : physics_(physics), collision_(collision) {}

// Distances are in world units whatever the length of direction. A direction of nearly zero length
// gives no hit.
std::optional<RaycastHit> PhysicsQuery::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers,
                                                const RigidBody* ignoreBody) const {
  const float len = glm::length(direction);
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (len < 1e-8f || !(maxDistance > 0.0f)) return std::nullopt;
  const float reach = std::min(maxDistance, kMaxRayLength);
  const glm::vec3 dir = direction / len;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * reach);
  RayCallback cb(physics_, layerMask, hitTriggers, ignoreBody);
  collision_.rayTest(from, to, cb);
  if (!cb.collider) return std::nullopt;
  RaycastHit hit;
  // The fraction is of the capped ray, not of maxDistance: with a reach of 50, a fraction of 0.2
  // is a hit at 10.
  hit.distance = float(cb.m_closestHitFraction) * reach;
  hit.point = origin + dir * hit.distance;
  // A zero normal cannot be normalised, so the hit then faces back along the ray.
  hit.normal = cb.normal.length2() > 0 ? toGlm(cb.normal.normalized()) : -dir;
  hit.collider = cb.collider;
  hit.gameObject = &cb.collider->gameObject();
  hit.body = cb.collider->attachedBody();
  return hit;
}

// The probe is never added to the world; it only lends its shape and pose to the contact test, so
// the shape need only outlive this call.
std::vector<Collider*> PhysicsQuery::overlapShape(btCollisionShape& shape, const glm::vec3& center,
                                                  const glm::quat& rotation, std::uint32_t layerMask,
                                                  bool hitTriggers) const {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(toBt(center, rotation));
  OverlapCallback cb(physics_, probe, layerMask, hitTriggers);
  collision_.contactTest(&probe, cb);
  // Bullet's order depends on its broadphase, so sorting by serial gives callers a repeatable one.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
  // The list is a member of cb, not a local, so without the move it would be copied.
  return std::move(cb.found);
}

std::vector<Collider*> PhysicsQuery::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, std::uint32_t layerMask,
                                                bool hitTriggers) const {
  // Negative extents are mirrored and flat ones given a little thickness: (-1, 0, 2) becomes (1,
  // 0.0001, 2).
  btBoxShape box(toBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
  box.setMargin(0);
  return overlapShape(box, center, rotation, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsQuery::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) const {
  btSphereShape sphere(btScalar(std::max(std::abs(radius), 1e-4f)));
  // glm's constructor takes w first, so this is the identity rotation.
  return overlapShape(sphere, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), layerMask, hitTriggers);
}

}  // namespace engine

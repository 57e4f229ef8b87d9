// The broadphase walk and the exact ray-box test behind the vehicles' rays.
#include "engine/vehicles/SolidRaycaster.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The ray from a to b (local to a box) against the box: the entry fraction and face normal.
bool rayBox(const btVector3& a, const btVector3& b, const btVector3& half, float& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  float tMin = 0.0f, tMax = 1.0f;
  int axis = -1;
  float axisSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - a[i]) / d[i];
    float t2 = (half[i] - a[i]) / d[i];
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > tMin) {
      tMin = t1;
      axis = i;
      axisSign = s;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  if (axis < 0) return false;  // starts inside: the ray leaves this box, it does not land on it
  fraction = tMin;
  normal = btVector3(0, 0, 0);
  normal[axis] = axisSign;
  return true;
}

struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, const btCollisionObject* ignore, bool staticOnly,
          const SolidRaycaster::Filter* accept)
      : from_(from), to_(to), ignore_(ignore), staticOnly_(staticOnly), accept_(accept) {
    btVector3 dir = to - from;
    const float len = dir.length();
    dir = len > 0.0f ? dir / len : btVector3(0, -1, 0);
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (best_.fraction <= 0.0f) return false;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore_ || !obj->hasContactResponse()) return true;
    if (staticOnly_ && !obj->isStaticOrKinematicObject()) return true;
    if (accept_ && !(*accept_)(*obj)) return true;
    testShape(obj, obj->getCollisionShape(), obj->getWorldTransform());
    return true;
  }

  void testShape(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btTransform inv = t.inverse();
      float f;
      btVector3 n;
      if (rayBox(inv * from_, inv * to_, box->getHalfExtentsWithMargin(), f, n) && f < best_.fraction)
        take(obj, f, t.getBasis() * n);
      return;
    }
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        testShape(obj, compound->getChildShape(i), t * compound->getChildTransform(i));
      return;
    }
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from_);
    b.setOrigin(to_);
    btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
    cb.m_closestHitFraction = best_.fraction;
    cb.m_flags |= 1u << 3;  // Bullet's GJK ray cast: steadier than the default sub-simplex one
    btCollisionWorld::rayTestSingle(a, b, obj, shape, t, cb);
    if (cb.hasHit() && cb.m_closestHitFraction < best_.fraction) take(obj, cb.m_closestHitFraction, cb.m_hitNormalWorld);
  }

  void take(const btCollisionObject* obj, float f, const btVector3& n) {
    best_.hit = true;
    best_.fraction = f;
    best_.object = obj;
    best_.point = from_.lerp(to_, f);
    best_.normal = n.length2() > 0.0f ? n.normalized() : btVector3(0, 1, 0);
  }

  btVector3 from_, to_;
  const btCollisionObject* ignore_;
  bool staticOnly_;
  const SolidRaycaster::Filter* accept_;
  RayHit best_;
};

}  // namespace

RayHit SolidRaycaster::cast(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                            const btCollisionObject* ignore, bool staticOnly, const Filter* accept) {
  RayWalk walk(from, to, ignore, staticOnly, accept);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, walk);
  return walk.best_;
}

}  // namespace engine

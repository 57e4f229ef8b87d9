// The broadphase walk and the exact ray-box test behind the vehicles' rays.
#include "engine/vehicles/SolidRaycaster.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Bullet's GJK ray cast for convex shapes: steadier than the default sub-simplex one.
constexpr unsigned kRayFlags = 1u << 3;

// The ray from a to b (local to a box) against the box: the entry fraction and face normal.
bool rayBox(const btVector3& a, const btVector3& b, const btVector3& half, float& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  // tMin and tMax hold the stretch of the ray inside every slab tested so far, and starting from 0
  // and 1 keeps it within the ray's own length. A ray from y = 3 to y = -1 against a half height
  // of 1 has d = -4, so its faces lie at 1 and 0.5; after the swap it enters at 0.5 through the
  // upper face, normal +1.
  float tMin = 0.0f, tMax = 1.0f;
  int axis = -1;
  float axisSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing by d would blow up, and the ray is between them for
    // its whole length or not at all, so its start decides.
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - a[i]) / d[i];
    float t2 = (half[i] - a[i]) / d[i];
    // t1 is the face on the negative side, whose outward normal is -1. If it turns out to be the
    // farther one, the ray runs the other way and enters through the positive face.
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
    // The ray enters one slab only after it has left another, or after its own end, so it misses
    // the box.
    if (tMin > tMax) return false;
  }
  if (axis < 0) return false;  // starts inside: the ray leaves this box, it does not land on it
  fraction = tMin;
  normal = btVector3(0, 0, 0);
  normal[axis] = axisSign;
  return true;
}

// One ray and its nearest hit so far. `cast` hands it to the broadphase, which calls `process` for
// the objects along the ray; castNear skips that walk and feeds it shapes directly.
struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, const btCollisionObject* ignore, bool staticOnly,
          const SolidRaycaster::Filter* accept)
      : from_(from), to_(to), ignore_(ignore), staticOnly_(staticOnly), accept_(accept) {
    btVector3 dir = to - from;
    const float len = dir.length();
    // A ray of no length gets an arbitrary direction instead of a division by zero; its
    // m_lambda_max below is then 0.
    dir = len > 0.0f ? dir / len : btVector3(0, -1, 0);
    for (int i = 0; i < 3; ++i) {
      // Bullet's tree walk tests bounds with these inverses and signs, so they must be filled in
      // before rayTest. A zero component becomes a huge finite number, not infinity.
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // The direction has unit length, so the limit of the walk is the ray's length in metres, not a
    // fraction.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than the ray's start, so objects offered after such a hit are turned
    // away untested.
    if (best_.fraction <= 0.0f) return false;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore_ || !obj->hasContactResponse()) return true;
    if (staticOnly_ && !obj->isStaticOrKinematicObject()) return true;
    if (accept_ && !(*accept_)(*obj)) return true;
    testShape(obj, obj->getCollisionShape(), obj->getWorldTransform());
    return true;
  }

  // Tests one shape at world transform t and keeps the hit only if it beats best_, so the order in
  // which objects and children arrive does not matter.
  void testShape(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* box = static_cast<const btBoxShape*>(shape);
      // A rigid transform keeps fractions along a segment, so the box-space result compares
      // directly with hits found in world space. Only the normal has to be turned back.
      const btTransform inv = t.inverse();
      float f;
      btVector3 n;
      if (rayBox(inv * from_, inv * to_, box->getHalfExtentsWithMargin(), f, n) && f < best_.fraction)
        take(obj, f, t.getBasis() * n);
      return;
    }
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      // Children may be compounds themselves, hence the recursion with the transforms multiplied.
      // obj stays the outer body, so a hit names the whole object and not the part.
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
    // Starting from the best fraction so far lets Bullet drop anything farther away.
    cb.m_closestHitFraction = best_.fraction;
    cb.m_flags |= kRayFlags;
    btCollisionWorld::rayTestSingle(a, b, obj, shape, t, cb);
    if (cb.hasHit() && cb.m_closestHitFraction < best_.fraction)
      take(obj, cb.m_closestHitFraction, cb.m_hitNormalWorld);
  }

  // Overwrites the previous hit without comparing, so callers check first that f is nearer.
  void take(const btCollisionObject* obj, float f, const btVector3& n) {
    best_.hit = true;
    best_.fraction = f;
    best_.object = obj;
    best_.point = from_.lerp(to_, f);
    // A zero normal cannot be normalised; straight up stands in for it.
    best_.normal = n.length2() > 0.0f ? n.normalized() : btVector3(0, 1, 0);
  }

  btVector3 from_, to_;
  const btCollisionObject* ignore_;
  bool staticOnly_;
  const SolidRaycaster::Filter* accept_;
  // Starts at fraction 1 with no hit. The comparisons are strict, so a surface met exactly at the
  // ray's end does not count.
  RayHit best_;
};

// The objects whose bounds meet a box, as the ray walk would accept them.
struct NearObjects : btBroadphaseAabbCallback {
  NearObjects(const btCollisionObject* ignore, const SolidRaycaster::Filter* accept, bool staticOnly)
      : ignore_(ignore), accept_(accept), staticOnly_(staticOnly) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // These conditions must match RayWalk::process, or castNear and `cast` would disagree about
    // what can be hit.
    if (obj == ignore_ || !obj->hasContactResponse()) return true;
    if (staticOnly_ && !obj->isStaticOrKinematicObject()) return true;
    if (accept_ && !(*accept_)(*obj)) return true;
    found.push_back(obj);
    return true;
  }
  const btCollisionObject* ignore_;
  const SolidRaycaster::Filter* accept_;
  bool staticOnly_;
  std::vector<btCollisionObject*> found;
};

// A mesh's triangles whose bounds meet a box (in the mesh's own space), as its tree hands them out.
struct NearTriangles : btTriangleCallback {
  struct Triangle {
    btVector3 v[3];
    int part, index;
  };
  void processTriangle(btVector3* t, int part, int index) override {
    // The corners are copied because the pointer is only good during this call.
    found.push_back({{t[0], t[1], t[2]}, part, index});
  }
  std::vector<Triangle> found;
};

// One ray against triangles, keeping the nearest hit closer than `fraction`: the test Bullet's
// mesh ray cast makes on each triangle its tree finds along the ray.
struct TriangleRay : btTriangleRaycastCallback {
  TriangleRay(const btVector3& from, const btVector3& to, unsigned flags, float fraction)
      : btTriangleRaycastCallback(from, to, flags) {
    // The base class starts at 1; the lower limit makes it reject triangles behind a hit the ray
    // already has.
    m_hitFraction = fraction;
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    hit = true;
    hitNormal = normal;
    // Bullet takes the returned value as the new limit, so each later hit must be nearer and the
    // last one reported is the nearest.
    return fraction;
  }
  bool hit = false;
  btVector3 hitNormal{0, 0, 0};
};

// castAtMesh relies on this for its downcast. A mesh inside a compound shows the compound's type
// here and goes through testShape instead.
bool isMesh(const btCollisionShape* shape) { return shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE; }

// The rays of castNear against one triangle mesh: its triangles near all of them gathered once.
void castAtMesh(btCollisionObject* obj, const SolidRaycaster::Ray* rays, RayWalk* walks, int count, const btVector3& lo,
                const btVector3& hi) {
  auto* mesh = static_cast<btBvhTriangleMeshShape*>(obj->getCollisionShape());
  const btTransform& t = obj->getWorldTransform();
  const btTransform inv = t.inverse();
  // The box round the rays, in the mesh's space.
  btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
  // The bits of c pick the corner: 5 takes high x, low y and high z. All eight are needed, because
  // in a rotated mesh any of them may be the outermost on some axis.
  for (int c = 0; c < 8; ++c) {
    const btVector3 corner(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z());
    const btVector3 p = inv * corner;
    localLo.setMin(p);
    localHi.setMax(p);
  }
  NearTriangles near;
  mesh->processAllTriangles(&near, localLo, localHi);
  if (near.found.empty()) return;
  for (int r = 0; r < count; ++r) {
    RayWalk& walk = walks[r];
    // The ray moves into mesh space once, rather than every triangle into the world, and starts
    // from the nearest hit found on earlier objects.
    TriangleRay ray(inv * rays[r].from, inv * rays[r].to, kRayFlags, walk.best_.fraction);
    for (NearTriangles::Triangle& tri : near.found) ray.processTriangle(tri.v, tri.part, tri.index);
    if (ray.hit && ray.m_hitFraction < walk.best_.fraction)
      walk.take(obj, ray.m_hitFraction, t.getBasis() * ray.hitNormal);
  }
}

}  // namespace

// Puts one box round all the rays, collects the objects that meet it, then tries each ray on each
// object. `hits` needs room for count entries, and hits[r] belongs to rays[r]; with a count of
// zero or less it is left untouched.
void SolidRaycaster::castNear(const btCollisionWorld& world, const Ray* rays, RayHit* hits, int count,
                              const btCollisionObject* ignore, const Filter* accept, bool staticOnly) {
  if (count <= 0) return;
  btVector3 lo = rays[0].from, hi = rays[0].from;
  for (int r = 0; r < count; ++r) {
    lo.setMin(rays[r].from);
    lo.setMin(rays[r].to);
    hi.setMax(rays[r].from);
    hi.setMax(rays[r].to);
  }
  NearObjects objects(ignore, accept, staticOnly);
  // The const is dropped only because Bullet's query is not a const member.
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(lo, hi, objects);
  std::vector<RayWalk> walks;
  walks.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) walks.emplace_back(rays[r].from, rays[r].to, ignore, staticOnly, accept);
  for (btCollisionObject* obj : objects.found) {
    if (isMesh(obj->getCollisionShape())) {
      castAtMesh(obj, rays, walks.data(), count, lo, hi);
      continue;
    }
    // A ray already stopped at its start is left out, as in RayWalk::process.
    for (RayWalk& walk : walks)
      if (walk.best_.fraction > 0.0f) walk.testShape(obj, obj->getCollisionShape(), obj->getWorldTransform());
  }
  for (int r = 0; r < count; ++r) hits[r] = walks[static_cast<size_t>(r)].best_;
}

// The broadphase calls back into the walk, which narrows best_ object by object. With nothing in
// the way the result is a default RayHit: no hit, fraction 1, normal up.
RayHit SolidRaycaster::cast(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                            const btCollisionObject* ignore, bool staticOnly, const Filter* accept) {
  RayWalk walk(from, to, ignore, staticOnly, accept);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, walk);
  return walk.best_;
}

}  // namespace engine

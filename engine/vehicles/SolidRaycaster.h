// Rays against the solid world for wheels and drivers: exact on boxes of any size, triggers skipped.
#pragma once
#include <LinearMath/btVector3.h>

#include <functional>

class btCollisionObject;
class btCollisionWorld;

namespace engine {

struct RayHit {
  bool hit = false;
  float fraction = 1.0f;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
};

class SolidRaycaster {
 public:
  // Says whether an object may be hit at all (layers that ignore each other, say).
  using Filter = std::function<bool(const btCollisionObject&)>;

  // Bullet's iterative ray test loses the surface of long boxes (a 2 km deck) in float
  // precision; boxes, also inside compounds, are tested exactly here, other shapes by Bullet.
  static RayHit cast(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     const btCollisionObject* ignore = nullptr, bool staticOnly = false,
                     const Filter* accept = nullptr);

  struct Ray {
    btVector3 from, to;
  };
  // Several short rays close together (a vehicle's wheels), each with the hit `cast` finds for
  // it: the broadphase is asked once for all of them, and each triangle mesh gives the triangles
  // near them once, instead of each ray walking both trees on its own. `staticOnly` skips the
  // moving bodies, as in `cast`.
  static void castNear(const btCollisionWorld& world, const Ray* rays, RayHit* hits, int count,
                       const btCollisionObject* ignore = nullptr, const Filter* accept = nullptr,
                       bool staticOnly = false);
};

}  // namespace engine

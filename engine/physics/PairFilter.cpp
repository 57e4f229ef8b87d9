// Broadphase pair filtering through the physics world's rules.
#include "engine/physics/PairFilter.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  if (!a || !b) return true;
  return physics_.collidesForPairs(*a, *b);
}

}  // namespace engine

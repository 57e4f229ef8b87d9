// Narrowphase and CCD pair checks: Bullet's own, then the layer matrix and pair rules.
#include "engine/physics/PhysicsDispatcher.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PhysicsDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
  return btCollisionDispatcher::needsCollision(body0, body1) && physics_.collidesForPairs(*body0, *body1);
}

}  // namespace engine

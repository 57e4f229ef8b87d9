// Broadphase filter: the layer matrix and the pair rules of the physics world decide which pairs exist.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine {

class PhysicsWorld;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& physics) : physics_(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const PhysicsWorld& physics_;
};

}  // namespace engine

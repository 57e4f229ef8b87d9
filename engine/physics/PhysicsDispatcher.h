// The collision dispatcher that also asks the physics world's pair rules (so swept CCD tests obey layers).
#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine {

class PhysicsWorld;

class PhysicsDispatcher : public btCollisionDispatcher {
 public:
  PhysicsDispatcher(btCollisionConfiguration* config, const PhysicsWorld& physics)
      : btCollisionDispatcher(config), physics_(physics) {}
  bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

 private:
  const PhysicsWorld& physics_;
};

}  // namespace engine

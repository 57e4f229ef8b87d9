// Bullet's simulation islands, gathered over the objects that can move only.
#pragma once
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

class DynamicsWorld;

// Static objects belong to no island; walking past them each step is all Bullet's default
// manager does with them. This one numbers and stores the islands of the world's movers the
// same way, in the same order.
class MoverIslands : public btSimulationIslandManager {
 public:
  explicit MoverIslands(DynamicsWorld& world) : world_(world) {}

  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* colWorld) override;

 private:
  DynamicsWorld& world_;
};

}  // namespace engine

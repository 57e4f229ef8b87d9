// The Bullet world whose per-step walks skip the static objects.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// Bullet walks its whole object list several times a step (activation, islands, bounding boxes,
// kinematic state), static objects included, although nothing of theirs changes while they
// sleep. This world walks only the objects that can move, in the order of Bullet's own list, so
// a step costs the same with ten thousand unmoved static colliders as with none, and does the
// same as Bullet's walks would: the static colliders are put to sleep when they join (the
// engine never wakes them), their boxes are updated by whoever moves them, and they keep the
// island and solver marks Bullet's walks would give them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;

  // Places in the object list of every object that is not static, ascending.
  const std::vector<int>& movers();
  // A static collision object (not a body): nothing moves it but the engine.
  static bool fixed(const btCollisionObject& object);

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  void reindex();
  std::vector<int> movers_;
  bool moversDirty_ = true;
};

}  // namespace engine

// Bullet's per-step walks over the objects that can move only.
#include "engine/physics/DynamicsWorld.h"

#include <new>

#include "engine/physics/MoverIslands.h"

namespace engine {

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The island manager is Bullet's to free (aligned memory, virtual destructor): ours takes the
  // place of the default one the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(MoverIslands), 16)) MoverIslands(*this);
}

bool DynamicsWorld::fixed(const btCollisionObject& object) {
  return object.isStaticObject() && !btRigidBody::upcast(&object);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  moversDirty_ = true;
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  moversDirty_ = true;
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  moversDirty_ = true;
}

const std::vector<int>& DynamicsWorld::movers() {
  if (moversDirty_) reindex();
  return movers_;
}

void DynamicsWorld::reindex() {
  moversDirty_ = false;
  movers_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!fixed(*o)) {
      movers_.push_back(i);
      continue;
    }
    // The marks Bullet's island walks leave on a static object by the time the solver runs.
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(btScalar(1));
  }
}

void DynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
  for (int i : movers()) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->isActive()) updateSingleAabb(o);
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i : movers()) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

}  // namespace engine

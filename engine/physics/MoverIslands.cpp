// Island numbering over the movers of the world.
#include "engine/physics/MoverIslands.h"

#include "engine/physics/DynamicsWorld.h"

namespace engine {

// Numbers the non-kinematic movers from 0 without gaps, as union-find elements, then the base
// class joins those whose pairs overlap. With movers 2, 5 and 7, where 5 is kinematic, object 2
// gets tag 0 and object 7 gets tag 1.
void MoverIslands::updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) {
  const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
  int index = 0;
  for (int i : world_.movers()) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(btScalar(1));
  }
  initUnionFind(index);
  findUnions(dispatcher, colWorld);
}

// Recounts index with the same walk and the same skip as updateActivationState; a different order
// would give objects another object's island.
void MoverIslands::storeIslandActivationState(btCollisionWorld* colWorld) {
  const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
  int index = 0;
  for (int i : world_.movers()) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = i;  // where the island walk finds the object
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

}  // namespace engine

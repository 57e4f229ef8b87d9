// The showroom spin.
#include "game/presentation/ScriptForRotatingCar_Axis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

namespace game {

// Looks the body up once at start; each physics step then goes through that reference and applies
// no torque when it yields null.
void ScriptForRotatingCar_Axis::start() { rb = engine::refTo(gameObject().getComponent<engine::RigidBody>()); }

void ScriptForRotatingCar_Axis::fixedUpdate() {
  if (engine::RigidBody* body = rb.get()) body->addRelativeTorque(transform().up() * 100.0f);
}

}  // namespace game

// Applying scene-declared physics settings to the service.
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Gets or creates the world's physics service and pushes the settings into it; collideLayers is
// applied after ignoreLayers, so a pair listed in both ends up colliding.
void PhysicsSettings::awake() {
  PhysicsWorld& physics = PhysicsWorld::install(world());
  physics.setGravity(gravity);
  physics.setSubsteps(substeps);
  for (const auto& [a, b] : ignoreLayers) physics.ignoreLayerCollision(a, b, true);
  for (const auto& [a, b] : collideLayers) physics.ignoreLayerCollision(a, b, false);
}

}  // namespace engine

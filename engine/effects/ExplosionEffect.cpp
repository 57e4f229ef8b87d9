// The one-off blast of an effect template.
#include "engine/effects/ExplosionEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Pushes the non-kinematic bodies near the object once at start, then schedules the object's
// removal.
void ExplosionEffect::start() {
  if (PhysicsWorld* physics = PhysicsWorld::of(world())) {
    const glm::vec3 centre = transform().position();
    std::vector<RigidBody*> seen;
    for (Collider* c : physics->overlapSphere(centre, radius, PhysicsWorld::kAllLayers, false)) {
      RigidBody* body = c->attachedBody();
      // A body with several colliders can turn up several times in the overlap; without seen it
      // would be pushed once per collider.
      if (!body || body->kinematic() || std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
      seen.push_back(body);
      body->addExplosionForce(force, centre, radius, upwardsModifier, ForceMode::VelocityChange);
    }
    pushed_ = static_cast<int>(seen.size());
  }
  // Outside the physics branch, so the object expires even without a physics world.
  if (lifetime > 0.0f) world().destroy(&gameObject(), lifetime);
}

}  // namespace engine

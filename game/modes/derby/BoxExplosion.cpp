// Breakable box: the burst, the blast on the bodies around it, and the pieces cleared 2 s later.
#include "game/modes/derby/BoxExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
constexpr float kBlastForce = 2500.0f;
constexpr float kBlastRadius = 100.0f;
// The blast is centred on a fixed point of the arena, not on the box.
const glm::vec3 kBlastCentre(0.0f, 1.0f, 0.0f);
constexpr double kPiecesLast = 2.0;
}  // namespace

void BoxExplosion::onTriggerEnter(const engine::Collision& c) {
  if (c.other && c.other->compareTag("Player")) Explode();
}

void BoxExplosion::Explode() {
  const engine::Transform& t = transform();
  if (!ShatterBox.name.empty()) {
    engine::GameObject* burst = world().instantiate(ShatterBox.name, t.position(), t.rotation());
    if (burst) {
      const engine::Ref<engine::GameObject> pieces = burst->ref();
      invoke("RemoveShatterBox", kPiecesLast, [this, pieces] {
        if (engine::GameObject* p = pieces.get()) world().destroy(p);
      });
    }
  }
  engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
  if (!physics) return;
  for (engine::Collider* c : physics->overlapBox(t.position(), t.localScale() * 0.5f))
    if (auto* body = c->gameObject().getComponent<engine::RigidBody>())
      body->addExplosionForce(kBlastForce, kBlastCentre, kBlastRadius);
}

}  // namespace game

// Floating panel follower.
#include "game/foundation/FollowTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void FollowTarget::update() {
  engine::GameObject* t = target.get();
  // Without a target the panel's whole object is destroyed and nothing is positioned.
  if (!t) return DestroyTarget();
  // The offset is subtracted: a distance of (0, -2, 0) puts the panel 2 above the target. The
  // position is set before lookAt, so the panel turns from its new place.
  transform().setPosition(t->transform().position() - distance);
  if (engine::GameObject* l = lookat.get()) transform().lookAt(l->transform().position());
}

void FollowTarget::DestroyTarget() { world().destroy(&gameObject()); }

}  // namespace game

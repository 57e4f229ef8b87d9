// Player contact test shared by the stunt zones.
#include "game/modes/stunt/PlayerContact.h"

#include "engine/core/GameObject.h"

namespace game {

bool isPlayerContact(const engine::Collision& c) {
  if (c.other && c.other->compareTag("Player")) return true;
  if (c.otherBody && c.otherBody->compareTag("Player")) return true;
  return c.other && c.other->parent() && c.other->parent()->compareTag("Player");
}

}  // namespace game

// Steady z rotation on game time.
#include "game/presentation/RoateObject.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void RoateObject::update() {
  const float step = -static_cast<float>(RotationSpeed) * static_cast<float>(world().time().deltaTime);
  transform().rotate(glm::vec3(0.0f, 0.0f, step));
}

}  // namespace game

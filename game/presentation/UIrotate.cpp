// Interface spinner rotation.
#include "game/presentation/UIrotate.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

// Scaling by frame time keeps the turn rate independent of the frame rate: 120 over 0.02 s turns
// 2.4 degrees.
void UIrotate::update() {
  if (!rotate) return;
  transform().rotate(glm::vec3(0.0f, 0.0f, RotationSpeed * static_cast<float>(world().time().deltaTime)));
}

}  // namespace game

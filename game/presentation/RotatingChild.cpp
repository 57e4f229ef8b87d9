// The winding child rotation.
#include "game/presentation/RotatingChild.h"

#include <spdlog/spdlog.h>

#include "engine/core/Transform.h"

namespace game {

void RotatingChild::start() { rotateZ = 0.2f; }

void RotatingChild::update() {
  rotateZ += 0.5f;
  // The angle is set, not added, so x and y stay at 0 whatever turned the object before.
  transform().setLocalEulerAngles(glm::vec3(0.0f, 0.0f, rotateZ));
  spdlog::info("{}", rotateZ);
}

}  // namespace game

// Per-frame y rotation.
#include "game/presentation/RotatingAroundYAxis.h"

#include "engine/core/Transform.h"

namespace game {

void RotatingAroundYAxis::update() { transform().rotate(glm::vec3(0.0f, Speed, 0.0f)); }

}  // namespace game

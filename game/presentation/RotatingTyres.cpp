// The tyre roll.
#include "game/presentation/RotatingTyres.h"

#include "engine/core/Transform.h"

namespace game {

void RotatingTyres::update() { transform().rotate(glm::vec3(0.0f, 0.0f, 0.5f)); }

}  // namespace game

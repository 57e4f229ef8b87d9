// Propeller and saw-blade spin.
#include "game/presentation/RotatingPropeller.h"

#include "engine/core/GameObject.h"

namespace game {

// The name is compared on every call, so an object renamed while running changes axis at its next
// update.
void RotatingPropeller::update() {
  const bool sawBlade = gameObject().name() == "SawBlade";
  transform().rotate(sawBlade ? glm::vec3(speed, 0.0f, 0.0f) : glm::vec3(0.0f, speed, 0.0f));
}

}  // namespace game

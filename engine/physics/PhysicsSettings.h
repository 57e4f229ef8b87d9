// Scene-declared physics settings: gravity, substeps and layer pairs that ignore each other.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Applied to the world's physics service when the component comes alive. The service lives for
// the whole run, so what a scene sets here stays after the scene is gone (as the layer matrix does
// when code sets it).
class PhysicsSettings : public Component {
 public:
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  int substeps = 1;
  std::vector<std::array<int, 2>> ignoreLayers;   // pairs that stop colliding
  std::vector<std::array<int, 2>> collideLayers;  // pairs that collide again

  void awake() override;
};

}  // namespace engine

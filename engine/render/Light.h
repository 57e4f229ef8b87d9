// The sun: a directional light along the object's forward axis.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  float ambient = 0.35f;
};

}  // namespace engine

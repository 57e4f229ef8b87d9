// The root of a screen-space UI tree.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 referenceSize{1280.0f, 720.0f};
  int sortOrder = 0;  // higher canvases draw over lower ones
};

}  // namespace engine

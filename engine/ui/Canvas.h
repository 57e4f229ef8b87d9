// The root of a screen-space UI tree.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 referenceSize{1280.0f, 720.0f};
  int sortOrder = 0;  // higher canvases draw over lower ones
  // A world-space canvas (a floating panel over a car) is a board of referenceSize pixels
  // centred on its object, worldScale metres per pixel, always facing the camera.
  bool worldSpace = false;
  float worldScale = 0.01f;
};

}  // namespace engine

// A text on the canvas.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f};
  int fontSize = 24;
};

}  // namespace engine

// Where a UI element sits on the canvas: anchor, offset and size in reference pixels.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The canvas is 1280 × 720 reference pixels, scaled to the window. anchor (0…1) is the
// point of the parent rectangle the element hangs from, pivot the point of the element
// placed there, offset a shift in pixels; a size of 0 stretches over the parent.
class UiRect : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offset{0.0f, 0.0f};
  glm::vec2 size{0.0f, 0.0f};
};

}  // namespace engine

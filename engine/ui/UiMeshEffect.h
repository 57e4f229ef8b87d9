// An effect that rewrites the vertices of a UI graphic each time it is built (a gradient).
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Positions are canvas pixels with +Y up; colours 0…1 RGBA.
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec4 color{1.0f};
};

// Every enabled effect on a graphic's object runs, in component order, on the graphic's
// vertices before it is drawn.
class UiMeshEffect : public Component {
 public:
  virtual void modifyMesh(std::vector<UiVertex>& vertices) = 0;
};

}  // namespace engine

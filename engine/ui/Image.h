// A picture on the canvas: a sprite name, a tint and a fill amount (gauges, bars).
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Image : public Component {
 public:
  std::string sprite;
  glm::vec4 color{1.0f};
  float fillAmount = 1.0f;  // 0 … 1, horizontal fill from the left
  bool filled = false;      // draws only the filled part

  void setFillAmount(float f) { fillAmount = f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }
};

}  // namespace engine

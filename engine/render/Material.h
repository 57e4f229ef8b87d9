// A material shared by every renderer that names it: main colour and optional main texture.
#pragma once
#include <glm/glm.hpp>
#include <string>

namespace engine {

struct Material {
  std::string name;
  glm::vec4 color{1.0f};        // "_Color"
  std::string texture;          // "_MainTex"; empty for none
  glm::vec2 textureOffset{0.0f};
  bool transparent = false;     // the see-through material
  float emission = 0.0f;
};

}  // namespace engine

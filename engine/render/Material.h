// A material shared by every renderer that names it: main colour and optional main texture.
#pragma once
#include <glm/glm.hpp>
#include <string>

namespace engine {

struct Material {
  std::string name;
  glm::vec4 color{1.0f};  // "_Color"
  std::string texture;    // "_MainTex"; empty for none
  glm::vec2 textureOffset{0.0f};
  glm::vec2 textureScale{1.0f};  // tiling of the main texture
  bool transparent = false;      // the see-through material
  float emission = 0.0f;
  float gloss = 0.0f;  // 0 matte … 1 polished paint: the size and strength of the sun's highlight
  // Sky materials: color is the zenith, horizonColor the horizon; "_Rotation" turns the sky
  // about the vertical axis, in degrees.
  glm::vec4 horizonColor{0.85f, 0.9f, 1.0f, 1.0f};
  float rotation = 0.0f;
  // Planar mirrors: a material with reflective set has "_ReflectionTex" (the name of a render
  // texture the window draws) and "_ProjMatrix" (object space to that texture's space).
  bool reflective = false;
  std::string reflectionTexture;
  glm::mat4 projMatrix{1.0f};
};

}  // namespace engine

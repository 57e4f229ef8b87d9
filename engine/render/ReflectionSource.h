// An object that shows a view of the scene rendered into a texture (a planar mirror).
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Camera;

// One extra view the window draws before the main view: the scene seen through view and
// projection, into a square texture of that name that materials can sample.
struct ReflectionPass {
  std::string texture;
  int size = 256;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  std::uint32_t layerMask = 0xFFFFFFFFu;  // layers drawn
  bool clearWithSky = true;
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
  bool reverseWinding = true;  // a mirrored view turns every face around
  bool pixelLights = true;     // false: only ambient and sky light in the pass
};

// The window asks every active source before it draws the main view through a camera; the
// headless game never asks, so sources only keep their state there.
class ReflectionSource : public Component {
 public:
  // Fill pass for drawing this object through camera (whose matrices are given); false: no
  // reflection now (disabled, no material, or a reflection is being drawn already).
  virtual bool beginReflection(const Camera& camera, const glm::mat4& view, const glm::mat4& projection, float aspect,
                               ReflectionPass& pass) = 0;
  // The pass has been drawn.
  virtual void endReflection() {}
};

}  // namespace engine

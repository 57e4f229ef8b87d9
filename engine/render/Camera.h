// A camera: the enabled one with the highest depth is the one the player looks through.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// What the camera paints before the scene: the scene's sky or its background colour.
enum class CameraClear { Sky, SolidColor };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;  // fog closes in towards it
  float depth = 0.0f;
  glm::vec4 background{0.45f, 0.65f, 0.9f, 1.0f};
  CameraClear clearMode = CameraClear::Sky;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in metres, when orthographic
};

}  // namespace engine

// Everything one frame's 3D drawing needs, gathered from the world without touching OpenGL.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/gl/QualityPreset.h"

namespace engine {

class GameObject;
class MeshRenderer;
class ReflectionSource;
struct Material;

struct DrawItem {
  MeshRenderer* renderer = nullptr;
  Material* material = nullptr;  // null: the renderer's own colour
  glm::mat4 model{1.0f};
  glm::mat3 normalMatrix{1.0f};
  glm::vec3 scale{1.0f};
  glm::vec4 color{1.0f};
  float distance = 0.0f;  // from the camera, for sorting see-through items
  int layer = 0;
  bool castShadows = true;
};

struct SceneView {
  bool valid = false;  // false: no enabled camera, nothing but the clear colour
  const Camera* camera = nullptr;
  QualityPreset quality;
  float aspect = 1.0f;
  glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  float fieldOfView = 60.0f;  // vertical degrees, as drawn (a follow camera widens it with speed)
  float drawDistance = 1000.0f;
  glm::vec2 fog{0.0f, 1000.0f};  // where the haze starts and where drawing ends

  CameraClear clear = CameraClear::Sky;
  glm::vec4 background{0.0f};
  // The sky: zenith and horizon colours, the "_Rotation" and a pattern from its texture name.
  glm::vec3 zenith{0.3f, 0.5f, 0.85f}, horizon{0.8f, 0.88f, 0.98f};
  float skyRotation = 0.0f;
  int skyPattern = 0;  // 0 plain, 1 clouds
  float cloudCover = 0.0f;
  float hills = 0.0f;  // radians; 0 for none
  float hillSeed = 0.0f;
  glm::vec3 fogColor{0.8f};
  // The ground plane that the sky carries on to the horizon; null for none.
  const Material* groundMaterial = nullptr;
  float groundHeight = 0.0f;

  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // where the light travels
  glm::vec3 lightColor{1.0f};
  glm::vec3 skyAmbient{0.35f}, groundAmbient{0.2f};
  glm::mat4 lightViewProjection{1.0f};
  float shadowTexelMetres = 0.05f;  // the shadow map's texel on the ground
  glm::vec3 shadowCentre{0.0f};     // the sphere the shadow map covers
  float shadowRadius = 0.0f;

  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // far to near
  std::vector<DrawItem> shadowCasters;
  std::vector<ReflectionSource*> reflections;
};

}  // namespace engine

// A planar mirror: the scene reflected in the plane of its object, drawn into a texture.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/ReflectionSource.h"

namespace game {

// The window asks the mirror before it draws the object through a camera; the mirror keeps
// a reflection camera per viewing camera and one texture, and hands the window the mirrored
// view to draw. Headless runs never ask, so nothing is made there.
class MirrorReflection : public engine::ReflectionSource {
 public:
  bool m_DisablePixelLights = true;
  int m_TextureSize = 256;
  float m_ClipPlaneOffset = 0.07f;
  std::int32_t m_ReflectLayers = -1;  // layer mask; -1 is every layer

  // The disabled camera that draws the reflection for one viewing camera.
  struct ReflectionCamera {
    std::string name;
    engine::Ref<engine::Camera> source;
    bool enabled = false;
    engine::CameraClear clearMode = engine::CameraClear::Sky;
    glm::vec4 background{0.0f};
    bool skyEnabled = false;
    std::string skyMaterial;
    float farClip = 1000.0f, nearClip = 0.3f, fieldOfView = 60.0f, aspect = 1.0f, orthographicSize = 5.0f;
    bool orthographic = false;
    glm::mat4 view{1.0f}, projection{1.0f};
    std::uint32_t cullingMask = 0;
  };
  struct ReflectionTexture {
    std::string name;
    int size = 0;
    int depthBits = 16;
  };

  // Set while any mirror's reflection is being drawn, so a mirror seen in a mirror is skipped.
  static bool s_InsideRendering;

  bool beginReflection(const engine::Camera& camera, const glm::mat4& view, const glm::mat4& projection, float aspect,
                       engine::ReflectionPass& pass) override;
  void endReflection() override;
  void onDisable() override;

  const std::optional<ReflectionTexture>& reflectionTexture() const { return m_ReflectionTexture; }
  const std::map<const engine::Camera*, ReflectionCamera>& reflectionCameras() const { return m_ReflectionCameras; }
  std::string instanceId() const;

 private:
  void createMirrorObjects(const engine::Camera& camera);
  ReflectionCamera& reflectionCameraFor(const engine::Camera& camera);

  std::map<const engine::Camera*, ReflectionCamera> m_ReflectionCameras;
  std::optional<ReflectionTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
};

}  // namespace game

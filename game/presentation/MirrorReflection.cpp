// The planar mirror's reflection camera, texture and matrices.
#include "game/presentation/MirrorReflection.h"

#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"

namespace game {

// Prepares a planar mirror's reflection for one viewing camera: a mirrored view, a clipped
// projection and a texture that the mirror's material then samples. beginReflection does the work,
// taking its per-camera record and texture from the helpers and filling the pass for the caller to
// draw. This flag is shared by all mirrors and stays set from a successful beginReflection until
// endReflection, so each true return must be paired with that call or every later mirror is
// refused. onDisable drops the texture and the camera records, which the next reflection makes
// again.
bool MirrorReflection::s_InsideRendering = false;

namespace {

constexpr int kMirrorLayer = 4;  // the layer mirrors live on; never drawn into a reflection

// A world plane through pos with normal, in the space of view, pushed along its normal.
glm::vec4 cameraSpacePlane(const glm::mat4& view, const glm::vec3& pos, const glm::vec3& normal, float offset) {
  // The offset is added before the view transform, so it is measured in world units.
  const glm::vec3 p = glm::vec3(view * glm::vec4(pos + normal * offset, 1.0f));
  const glm::vec3 n = glm::normalize(glm::mat3(view) * normal);
  // A point x on the plane gives dot(n, x) + w = 0. With p = (0, 0, -5) and n = (0, 0, 1), w is 5;
  // a point at z = -3 gives 2, the positive side the normal faces.
  return glm::vec4(n, -glm::dot(p, n));
}

}  // namespace

std::string MirrorReflection::instanceId() const { return std::to_string(reinterpret_cast<std::uintptr_t>(this)); }

// The returned reference survives later insertions, since map nodes do not move, but ends when its
// entry is erased.
MirrorReflection::ReflectionCamera& MirrorReflection::reflectionCameraFor(const engine::Camera& camera) {
  // A camera that has gone may have left its address to a new one: forget it first.
  for (auto it = m_ReflectionCameras.begin(); it != m_ReflectionCameras.end();)
    it = it->second.source ? std::next(it) : m_ReflectionCameras.erase(it);
  auto [it, created] = m_ReflectionCameras.try_emplace(&camera);
  if (created) {
    it->second.name =
        "Mirror Refl Camera id" + instanceId() + " for " + std::to_string(reinterpret_cast<std::uintptr_t>(&camera));
    it->second.source = engine::refTo(const_cast<engine::Camera*>(&camera));
    it->second.enabled = false;
  }
  return it->second;
}

void MirrorReflection::createMirrorObjects(const engine::Camera& camera) {
  // True on first use, after onDisable, and when m_TextureSize has changed since the texture was
  // described.
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
    m_ReflectionTexture = ReflectionTexture{"__MirrorReflection" + instanceId(), m_TextureSize, 16};
    m_OldReflectionTextureSize = m_TextureSize;
  }
  reflectionCameraFor(camera);
}

bool MirrorReflection::beginReflection(const engine::Camera& camera, const glm::mat4& view, const glm::mat4& projection,
                                       float aspect, engine::ReflectionPass& pass) {
  auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
  if (!isActiveAndEnabled() || !renderer || !renderer->enabled() || s_InsideRendering) return false;
  engine::Material* material = renderer->sharedMaterial();
  if (!material) return false;
  // Set only after the last early return, so a false result leaves the flag as it was and needs no
  // endReflection.
  s_InsideRendering = true;

  createMirrorObjects(camera);
  ReflectionCamera& rc = reflectionCameraFor(camera);
  rc.clearMode = camera.clearMode;
  rc.background = camera.background;
  // The record is reused between calls, so the sky is reset first; otherwise an earlier material
  // would linger after the camera stops clearing with a sky.
  rc.skyEnabled = false;
  rc.skyMaterial.clear();
  if (camera.clearMode == engine::CameraClear::Sky) {
    const auto* sky = camera.gameObject().getComponent<engine::Skybox>();
    rc.skyEnabled = sky && sky->enabled() && !sky->material.empty();
    if (rc.skyEnabled) rc.skyMaterial = sky->material;
  }
  rc.farClip = camera.farClip;
  rc.nearClip = camera.nearClip;
  rc.orthographic = camera.orthographic;
  rc.fieldOfView = camera.fieldOfView;
  rc.aspect = aspect;
  rc.orthographicSize = camera.orthographicSize;

  const glm::vec3 pos = transform().position();
  const glm::vec3 normal = glm::normalize(transform().up());
  // The rightmost matrix acts first: world points are mirrored, then seen by the viewing camera.
  // For a mirror at y = 0 facing up, a point at y = 2 is drawn as if at y = -2.
  rc.view = view * engine::reflectionMatrix(engine::planeFrom(pos, normal));
  // The mirror plane takes the place of the near plane, so objects behind the mirror do not show
  // up in its reflection.
  rc.projection = engine::obliqueProjection(projection, cameraSpacePlane(rc.view, pos, normal, m_ClipPlaneOffset));
  // Bit 4 is cleared whatever the scene asks for: a mask of -1 becomes 0xFFFFFFEF.
  rc.cullingMask = ~(1u << kMirrorLayer) & static_cast<std::uint32_t>(m_ReflectLayers);

  pass.texture = m_ReflectionTexture->name;
  pass.size = m_ReflectionTexture->size;
  pass.view = rc.view;
  pass.projection = rc.projection;
  pass.layerMask = rc.cullingMask;
  pass.clearWithSky = rc.clearMode == engine::CameraClear::Sky;
  pass.background = rc.background;
  // Mirroring flips the winding of triangles, so face culling would otherwise drop the wrong
  // sides.
  pass.reverseWinding = true;
  pass.pixelLights = !m_DisablePixelLights;

  // Object vertices to the texture: the viewing camera's clip space, moved to 0…1.
  const glm::mat4 scaleOffset =
      glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  if (material->reflective) {
    material->reflectionTexture = m_ReflectionTexture->name;
    // Uses the viewer's own matrices, not the mirrored ones, because the texture is looked up by
    // where the surface appears on the viewer's screen.
    material->projMatrix = scaleOffset * projection * view * transform().localToWorld();
  }
  return true;
}

void MirrorReflection::endReflection() { s_InsideRendering = false; }

void MirrorReflection::onDisable() {
  m_ReflectionTexture.reset();
  m_OldReflectionTextureSize = 0;
  m_ReflectionCameras.clear();
}

}  // namespace game

// Type registration of the render model components.
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void readField(const nlohmann::json& j, MeshShape& out, LoadContext& ctx) {
  static const std::pair<const char*, MeshShape> kShapes[] = {
      {"box", MeshShape::Box},       {"wedge", MeshShape::Wedge},     {"cylinder", MeshShape::Cylinder},
      {"sphere", MeshShape::Sphere}, {"plane", MeshShape::Plane},     {"capsule", MeshShape::Capsule},
      {"custom", MeshShape::Custom}};
  if (j.is_string())
    for (auto& [n, s] : kShapes)
      if (j.get<std::string>() == n) return void(out = s);
  ctx.fail("mesh must be one of box, wedge, cylinder, sphere, plane, capsule, custom");
}

void registerRenderTypes(TypeRegistry& r) {
  r.add<MeshRenderer>("MeshRenderer")
      .custom("mesh", [](MeshRenderer& m, const nlohmann::json& j, LoadContext& ctx) { readField(j, m.shape, ctx); })
      .field("material", &MeshRenderer::material)
      .field("color", &MeshRenderer::color)
      .field("castShadows", &MeshRenderer::castShadows);
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
  r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
}

}  // namespace engine

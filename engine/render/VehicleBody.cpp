// Turning a vehicle's shape into child meshes.
#include "engine/render/VehicleBody.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Builds the vehicle's shape once and hangs each non-empty surface under this object as a child
// mesh. A named shared material wins over the plain colour passed with it, and the built_ flag
// keeps a second waking from adding the children again.
void VehicleBody::awake() {
  if (built_) return;
  built_ = true;
  VehicleShapeParts parts = VehicleShape::build(shape);
  addPart("BodyPaint", parts.paint, paint, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), parts.radius, true);
  addPart("BodyTrim", parts.trim, "", trimColor, parts.radius, true);
  addPart("Headlamps", parts.headlights, "", headlightColor, parts.radius, false);
  addPart("Taillamps", parts.taillights, "", taillightColor, parts.radius, false);
  addPart("BodyStripes", parts.stripes, "", stripeColor, parts.radius, false);
  addPart("BodyGlass", parts.glass, glass, glm::vec4(0.12f, 0.16f, 0.22f, 0.9f), parts.radius, false);
}

void VehicleBody::addPart(const char* name, ShapePart& part, const std::string& material, const glm::vec4& color,
                          float radius, bool shadows) {
  // A surface without a single triangle, such as the stripes of a car that has none, gets no
  // child.
  if (part.vertices.size() < 3) return;
  auto obj = std::make_unique<GameObject>(world(), name);
  obj->setLayer(gameObject().layer());
  auto& mesh = obj->addComponent<MeshRenderer>();
  mesh.shape = MeshShape::Custom;
  // Counted before the moves below take the part's lists away.
  triangles_ += part.triangles();
  mesh.vertices = std::move(part.vertices);
  mesh.normals = std::move(part.normals);
  mesh.boundingRadius = radius;
  mesh.castShadows = shadows;
  if (!material.empty())
    mesh.setSharedMaterial(material);
  else
    mesh.color = color;
  // Ownership passes to the world here, so the child must be fully set up first.
  world().adopt(std::move(obj), &gameObject());
}

}  // namespace engine

// Type registration of the render model components.
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialSet.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/VehicleBody.h"

namespace engine {

// Connects scene JSON to the render components: the readField overloads turn a value into a shape
// name, a clear mode or a material, and registerRenderTypes lists which keys each component
// accepts. Problems are reported through the LoadContext. A body's shape numbers sit one level
// down in its shape member, so they go through shapeField instead of the plain field lists.
void readField(const nlohmann::json& j, MeshShape& out, LoadContext& ctx) {
  static const std::pair<const char*, MeshShape> kShapes[] = {
      {"box", MeshShape::Box},       {"wedge", MeshShape::Wedge}, {"cylinder", MeshShape::Cylinder},
      {"sphere", MeshShape::Sphere}, {"plane", MeshShape::Plane}, {"capsule", MeshShape::Capsule},
      {"tyre", MeshShape::Tyre},     {"rim", MeshShape::Rim},     {"custom", MeshShape::Custom}};
  // A value that is not a string skips the search and ends at the same failure as an unknown name.
  // Matching is exact, so "Box" is not "box".
  if (j.is_string())
    for (auto& [n, s] : kShapes)
      if (j.get<std::string>() == n) return void(out = s);
  ctx.fail("mesh must be one of box, wedge, cylinder, sphere, plane, capsule, tyre, rim, custom");
}

// Comparing the JSON value with a string literal is false for a number, object or null, so those
// need no type check of their own and reach the failure below.
void readField(const nlohmann::json& j, CameraClear& out, LoadContext& ctx) {
  if (j == "sky") return void(out = CameraClear::Sky);
  if (j == "color") return void(out = CameraClear::SolidColor);
  ctx.fail("clearMode must be \"sky\" or \"color\"");
}

// A material entry of a MaterialSet: {"name", "color", "texture", "textureOffset",
// "textureScale", "transparent", "emission", "gloss", "horizonColor", "rotation", "reflective"}.
void readField(const nlohmann::json& j, Material& out, LoadContext& ctx) {
  // The name is the one required key, because the material library finds materials by it.
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    ctx.fail("a material is an object with a \"name\"");
  // Keys may come in any order, and those left out keep the defaults of Material. An unlisted key
  // is reported, so a misspelt one does not pass unnoticed. The reflection texture and its matrix
  // have no key here.
  for (auto& [key, value] : j.items()) {
    if (key == "name")
      FieldIO<std::string>::read(value, out.name, ctx);
    else if (key == "color")
      FieldIO<glm::vec4>::read(value, out.color, ctx);
    else if (key == "texture")
      FieldIO<std::string>::read(value, out.texture, ctx);
    else if (key == "textureOffset")
      FieldIO<glm::vec2>::read(value, out.textureOffset, ctx);
    else if (key == "textureScale")
      FieldIO<glm::vec2>::read(value, out.textureScale, ctx);
    else if (key == "transparent")
      FieldIO<bool>::read(value, out.transparent, ctx);
    else if (key == "emission")
      FieldIO<float>::read(value, out.emission, ctx);
    else if (key == "gloss")
      FieldIO<float>::read(value, out.gloss, ctx);
    else if (key == "horizonColor")
      FieldIO<glm::vec4>::read(value, out.horizonColor, ctx);
    else if (key == "rotation")
      FieldIO<float>::read(value, out.rotation, ctx);
    else if (key == "reflective")
      FieldIO<bool>::read(value, out.reflective, ctx);
    else
      ctx.fail("unknown material key \"" + key + "\"");
  }
}

namespace {

// A field of the body's shape numbers, read into the shape.
template <class T>
std::function<void(VehicleBody&, const nlohmann::json&, LoadContext&)> shapeField(T VehicleShapeSpec::*member) {
  // The member pointer is captured by value, so the reader stays valid after shapeField has
  // returned. Its type T picks the FieldIO that parses the value.
  return [member](VehicleBody& b, const nlohmann::json& j, LoadContext& ctx) {
    FieldIO<T>::read(j, b.shape.*member, ctx);
  };
}

}  // namespace

void registerRenderTypes(TypeRegistry& r) {
  // The key "mesh" differs from the member's name, shape, so it is bound by hand; the named list
  // uses each member's own name as its key. The members groundHaze and reach are not listed, so
  // scene data cannot set them through this table.
  r.add<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::shape)
      .fields(AERO_NAMED(MeshRenderer, material, color, castShadows));
  r.add<Camera>("Camera").fields(
      AERO_NAMED(Camera, fieldOfView, nearClip, farClip, depth, background, clearMode, orthographic, orthographicSize));
  r.add<Skybox>("Skybox").fields(AERO_NAMED(Skybox, material, ground, groundHeight, hills, seed, clouds));
  r.add<MaterialSet>("MaterialSet").fields(AERO_NAMED(MaterialSet, materials));
  // The looks are direct members of VehicleBody, while each custom entry writes into its shape.
  // They must all be read before awake, which builds the meshes from them once.
  r.add<VehicleBody>("VehicleBody")
      .fields(AERO_NAMED(VehicleBody, paint, glass, trimColor, headlightColor, taillightColor, stripeColor))
      .custom("width", shapeField(&VehicleShapeSpec::width))
      .custom("body", shapeField(&VehicleShapeSpec::body))
      .custom("cabin", shapeField(&VehicleShapeSpec::cabin))
      .custom("round", shapeField(&VehicleShapeSpec::round))
      .custom("tumblehome", shapeField(&VehicleShapeSpec::tumblehome))
      .custom("arches", shapeField(&VehicleShapeSpec::arches))
      .custom("headlights", shapeField(&VehicleShapeSpec::headlights))
      .custom("taillights", shapeField(&VehicleShapeSpec::taillights))
      .custom("bumpers", shapeField(&VehicleShapeSpec::bumpers))
      .custom("grille", shapeField(&VehicleShapeSpec::grille))
      .custom("bed", shapeField(&VehicleShapeSpec::bed))
      .custom("stripes", shapeField(&VehicleShapeSpec::stripes));
  r.add<Light>("Light").fields(AERO_NAMED(Light, color, intensity, ambient));
}

}  // namespace engine

// Type registration of the physics components and their scene-file fields.
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Turns scene-file JSON into the members of the physics components. registerPhysicsTypes adds each
// component under its scene name, binds plain members directly and sends values with a range or
// format rule through the small readers before it. A reader checks the JSON first and reports a
// bad value through ctx.fail; the code after a check uses the value at once, so it counts on fail
// not returning.
void readAxes(const nlohmann::json& j, std::array<bool, 3>& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 3) ctx.fail("expected three booleans for x, y and z");
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_boolean()) ctx.fail("expected three booleans for x, y and z");
    out[i] = j[i].get<bool>();
  }
}

void readLayerPairs(const nlohmann::json& j, std::vector<std::array<int, 2>>& out, LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected a list of layer pairs [[a, b], …]");
  // The list read replaces what was there, so reading the field again does not pile up pairs.
  out.clear();
  for (const auto& pair : j) {
    // A number written with a fraction, such as 3.0, is not an integer to the JSON library and is
    // refused.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      ctx.fail("a layer pair is [a, b] with two integers");
    const int a = pair[0].get<int>();
    const int b = pair[1].get<int>();
    // The same range as LayerMatrix::valid. Checked here, a bad pair is reported while loading;
    // ignoreLayerCollision would only log a warning and skip it.
    if (a < 0 || a > 31 || b < 0 || b > 31) ctx.fail("layers are 0 … 31");
    out.push_back({a, b});
  }
}

void readDirection(const nlohmann::json& j, int& out, LoadContext& ctx) {
  // An integer outside 0 to 2 is not a string either, so it falls through to the failure at the
  // end.
  if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 2) return void(out = j.get<int>());
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The three letters are consecutive character codes, so "z" gives 'z' - 'x' = 2.
    if (s == "x" || s == "y" || s == "z") return void(out = s[0] - 'x');
  }
  ctx.fail("direction is \"x\", \"y\" or \"z\" (or 0, 1, 2)");
}

// Zero is accepted despite the name; a caller that needs more than zero must check again, as mass
// does.
void readPositive(const nlohmann::json& j, float& out, LoadContext& ctx) {
  if (!j.is_number() || j.get<float>() < 0.0f) ctx.fail("expected a number of at least 0");
  out = j.get<float>();
}

// Adds the fields shared by the collider types and hands the builder back, so the caller can chain
// its own fields.
template <class T>
TypeBuilder<T> colliderFields(TypeBuilder<T> b) {
  // The members are inherited from Collider, so &T::isTrigger is a pointer to a Collider member;
  // the cast makes it one of T.
  b.field("isTrigger", static_cast<bool T::*>(&T::isTrigger));
  b.field("center", static_cast<glm::vec3 T::*>(&T::center));
  return b;
}

}  // namespace

void registerPhysicsTypes(TypeRegistry& r) {
  r.add<RigidBody>("RigidBody")
      .custom("mass",
              [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) {
                readPositive(j, b.mass, ctx);
                // readPositive lets 0 through, and rebuildBody would quietly work with 1e-4
                // instead.
                if (b.mass <= 0.0f) ctx.fail("mass must be above 0");
              })
      .custom("drag", [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, b.drag, ctx); })
      .custom("angularDrag",
              [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, b.angularDrag, ctx); })
      .field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("centerOfMass", &RigidBody::centerOfMass)
      .field("continuous", &RigidBody::continuous)
      .custom("freezePosition",
              [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) {
                readAxes(j, b.constraints.freezePosition, ctx);
              })
      .custom("freezeRotation", [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) {
        readAxes(j, b.constraints.freezeRotation, ctx);
      });

  colliderFields(r.add<BoxCollider>("BoxCollider")).field("size", &BoxCollider::size);
  colliderFields(r.add<SphereCollider>("SphereCollider"))
      .custom("radius",
              [](SphereCollider& c, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, c.radius, ctx); });
  colliderFields(r.add<CapsuleCollider>("CapsuleCollider"))
      .custom("radius",
              [](CapsuleCollider& c, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, c.radius, ctx); })
      .custom("height",
              [](CapsuleCollider& c, const nlohmann::json& j, LoadContext& ctx) { readPositive(j, c.height, ctx); })
      .custom("direction", [](CapsuleCollider& c, const nlohmann::json& j, LoadContext& ctx) {
        readDirection(j, c.direction, ctx);
      });
  colliderFields(r.add<MeshCollider>("MeshCollider"))
      .custom("vertices", [](MeshCollider& c, const nlohmann::json& j, LoadContext& ctx) {
        FieldIO<std::vector<glm::vec3>>::read(j, c.vertices, ctx);
        // makeShape would cut a list of 7 down to 6 and lose a corner unnoticed. An empty list
        // passes, and sourceTriangles then falls back to the MeshRenderer.
        if (c.vertices.size() % 3 != 0) ctx.fail("vertices come in threes, one triangle each");
      });

  r.add<PhysicsSettings>("PhysicsSettings")
      .field("gravity", &PhysicsSettings::gravity)
      .custom("substeps",
              [](PhysicsSettings& s, const nlohmann::json& j, LoadContext& ctx) {
                // The same limits to which setSubsteps clamps, but here 20 is an error rather than
                // a silent 16.
                if (!j.is_number_integer() || j.get<int>() < 1 || j.get<int>() > 16)
                  ctx.fail("substeps is an integer 1 … 16");
                s.substeps = j.get<int>();
              })
      .custom("ignoreLayers",
              [](PhysicsSettings& s, const nlohmann::json& j, LoadContext& ctx) {
                // Pairs are only stored here; PhysicsSettings::awake hands them to the physics
                // world.
                readLayerPairs(j, s.ignoreLayers, ctx);
              })
      .custom("collideLayers", [](PhysicsSettings& s, const nlohmann::json& j, LoadContext& ctx) {
        readLayerPairs(j, s.collideLayers, ctx);
      });
}

}  // namespace engine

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

// The size is checked before the elements are read, and the reads rely on ctx.fail not returning.
// Axes are written one by one, so a bad third entry leaves the first two already set.
void readAxes(const nlohmann::json& j, std::array<bool, 3>& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 3) ctx.fail("expected three booleans for x, y and z");
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_boolean()) ctx.fail("expected three booleans for x, y and z");
    out[i] = j[i].get<bool>();
  }
}

// Replaces the list instead of adding to it, so an empty array clears what was there.
void readLayerPairs(const nlohmann::json& j, std::vector<std::array<int, 2>>& out, LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected a list of layer pairs [[a, b], …]");
  out.clear();
  for (const auto& pair : j) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      ctx.fail("a layer pair is [a, b] with two integers");
    // The range is tested before the conversion to int, which could wrap a larger number into a
    // valid layer: 4294967297 would typically become 1.
    if (!isIntegerIn(pair[0], 0, 31) || !isIntegerIn(pair[1], 0, 31)) ctx.fail("layers are 0 … 31");
    const int a = pair[0].get<int>();
    const int b = pair[1].get<int>();
    out.push_back({a, b});
  }
}

// Stores the axis as 0, 1 or 2, from either the number or the letter.
void readDirection(const nlohmann::json& j, int& out, LoadContext& ctx) {
  if (isIntegerIn(j, 0, 2)) return void(out = j.get<int>());
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The three letters are consecutive, so 'z' - 'x' gives 2.
    if (s == "x" || s == "y" || s == "z") return void(out = s[0] - 'x');
  }
  ctx.fail("direction is \"x\", \"y\" or \"z\" (or 0, 1, 2)");
}

// Adds the fields shared by the four collider types and hands the builder back, so each can chain
// its own after them.
template <class T>
TypeBuilder<T> colliderFields(TypeBuilder<T> b) {
  b.fields(AERO_NAMED(T, isTrigger, center));
  return b;
}

}  // namespace

// The names given here are the keys that scene files use, so renaming one breaks existing scenes.
void registerPhysicsTypes(TypeRegistry& r) {
  r.add<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass, positive)
      .field("drag", &RigidBody::drag, nonNegative)
      .field("angularDrag", &RigidBody::angularDrag, nonNegative)
      .fields(AERO_NAMED(RigidBody, isKinematic, useGravity, centerOfMass, continuous))
      .custom("freezePosition", [](RigidBody& b, const nlohmann::json& j,
                                   LoadContext& ctx) { readAxes(j, b.constraints.freezePosition, ctx); })
      .custom("freezeRotation", [](RigidBody& b, const nlohmann::json& j, LoadContext& ctx) {
        // The frozen axes sit inside the nested constraints, which a plain member pointer cannot
        // reach, hence the lambdas.
        readAxes(j, b.constraints.freezeRotation, ctx);
      });

  colliderFields(r.add<BoxCollider>("BoxCollider")).fields(AERO_NAMED(BoxCollider, size));
  colliderFields(r.add<SphereCollider>("SphereCollider")).field("radius", &SphereCollider::radius, positive);
  colliderFields(r.add<CapsuleCollider>("CapsuleCollider"))
      .field("radius", &CapsuleCollider::radius, positive)
      // 0 (or any height up to two radii) is a sphere.
      .field("height", &CapsuleCollider::height, nonNegative)
      .field("direction", &CapsuleCollider::direction, readDirection);
  // MeshCollider::makeShape drops vertices beyond the last full triangle, so 7 would build only 2
  // triangles; an empty list falls back to the object's Mesh.
  colliderFields(r.add<MeshCollider>("MeshCollider")).field("vertices", &MeshCollider::vertices, wholeTriangles);

  // The substep range is the one PhysicsWorld::setSubsteps clamps to, so the two must change
  // together.
  r.add<PhysicsSettings>("PhysicsSettings")
      .fields(AERO_NAMED(PhysicsSettings, gravity))
      .field("substeps", &PhysicsSettings::substeps, inRange(1, 16))
      .field("ignoreLayers", &PhysicsSettings::ignoreLayers, readLayerPairs)
      .field("collideLayers", &PhysicsSettings::collideLayers, readLayerPairs);
}

}  // namespace engine

// Field rules of the registrations: a value out of its rule is a load error naming the field and the rule.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicles/AIDriver.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Runs one-component scenes through the world's scene loader and compares the outcome with a
// table. Each row gives a component type, its fields and the error text to expect; the fixture
// makes a new world with the engine's types registered, and the parameterized test writes the row
// out as a scene file, loads it and checks for either success or that error. The last test uses
// the same fixture without a row, to follow accepted values into an inherited member and into enum
// members.
struct RuleCase {
  // Also the case's name in the test listing, through the lambda at the end of the table: keep it
  // unique and to letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* component;
  const char* fields;   // the JSON object of the component's fields
  const char* problem;  // "" when the value keeps its rule and the scene loads
};

class FieldRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override {
    world = std::make_unique<World>(WorldConfig{dir.path(), 1});
    PhysicsWorld::install(*world);
    registerEngineTypes(world->registry());
  }
  // Declared before the world so that it is destroyed after it: the world is given this folder's
  // path.
  testing_support::TempDir dir;
  std::unique_ptr<World> world;
};

TEST_P(FieldRules, AValueOutsideItsRuleIsALoadErrorAndOneInsideLoads) {
  const RuleCase& c = GetParam();
  // The fields text goes in verbatim, so it must be a whole JSON object. Row massZero puts
  // {"type": "RigidBody", "fields": {"mass": 0}} on object A.
  dir.write("scenes/S.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.component +
                                 R"(", "fields": )" + c.fields + "}]}]}");
  const bool loaded = world->loadSceneNow("S");
  if (!*c.problem) {
    EXPECT_TRUE(loaded) << world->lastLoadError();
    return;
  }
  EXPECT_FALSE(loaded);
  // A substring match, so a row states only the part of the message about the field and its rule.
  EXPECT_NE(world->lastLoadError().find(c.problem), std::string::npos) << world->lastLoadError();
}

// Positive means above 0 (a mass, a radius, grip); amounts that may be nothing (drag, spring,
// a capsule's straight part) are non-negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRules,
    ::testing::Values(
        RuleCase{"massZero", "RigidBody", R"({"mass": 0})", "field \"mass\": expected a number above 0"},
        RuleCase{"massSmall", "RigidBody", R"({"mass": 0.01})", ""},
        RuleCase{"dragZero", "RigidBody", R"({"drag": 0, "angularDrag": 0})", ""},
        RuleCase{"dragNegative", "RigidBody", R"({"drag": -1})", "field \"drag\": expected a number of at least 0"},
        RuleCase{"sphereRadiusZero", "SphereCollider", R"({"radius": 0})",
                 "field \"radius\": expected a number above 0"},
        RuleCase{"capsuleHeightZero", "CapsuleCollider", R"({"radius": 0.5, "height": 0, "direction": "z"})", ""},
        RuleCase{"capsuleDirection", "CapsuleCollider", R"({"direction": "w"})", "direction is \"x\", \"y\" or \"z\""},
        RuleCase{"substepsHigh", "PhysicsSettings", R"({"substeps": 17})",
                 "field \"substeps\": expected a number from 1 to 16"},
        RuleCase{"substepsNotWhole", "PhysicsSettings", R"({"substeps": 1.5})", "expected an integer"},
        RuleCase{"layerPairs", "PhysicsSettings", R"({"ignoreLayers": [[1, 40]]})", "layers are 0 … 31"},
        RuleCase{"triangles", "MeshCollider", R"({"vertices": [[0, 0, 0], [1, 0, 0]]})", "vertices come in threes"},
        RuleCase{"wheelRadiusZero", "WheelCollider", R"({"radius": 0})", "field \"radius\": expected a number above 0"},
        RuleCase{"wheelSpringZero", "WheelCollider", R"({"spring": 0, "damper": 0})", ""},
        RuleCase{"leanOver", "MotorbikeController", R"({"maxLean": 61})",
                 "field \"maxLean\": expected a number from 0 to 60"},
        RuleCase{"inheritedGrip", "MotorbikeController", R"({"grip": 0})", "field \"grip\": expected a number above 0"},
        RuleCase{"aiMode", "AIDriver", R"({"mode": "Fly"})", "mode is \"FollowWaypoints\" or \"ChaseTarget\""},
        RuleCase{"cameraDamping", "ChaseCamera", R"({"rotationDamping": -0.5})",
                 "field \"rotationDamping\": expected a number of at least 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Members of a base class register directly: the mesh of a MeshRenderer is its Mesh's shape.
TEST_F(FieldRules, BaseClassMembersAndNamedEnumsLoad) {
  // There is no row here: GetParam works only under TEST_P, so SetUp must not call it if this test
  // is to run.
  dir.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "wedge"}}, {"type": "AIDriver", "fields": {"mode": "ChaseTarget"}}]}]})");
  ASSERT_TRUE(world->loadSceneNow("S")) << world->lastLoadError();
  GameObject* a = world->find("A");
  EXPECT_EQ(a->getComponent<MeshRenderer>()->shape, MeshShape::Wedge);
  // A lookup by the base type hands back the renderer itself; object A has no separate Mesh
  // component.
  EXPECT_EQ(a->getComponent<Mesh>(), a->getComponent<MeshRenderer>());
  EXPECT_EQ(a->getComponent<AIDriver>()->mode, AIMode::ChaseTarget);
}

}  // namespace

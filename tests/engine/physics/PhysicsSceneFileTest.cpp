// Physics declared in scene files: every field is readable, bad values are load errors.
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {

class PhysicsSceneFileTest : public PhysicsTest {};

TEST_F(PhysicsSceneFileTest, AStuntTrackSceneDeclaresBodiesCollidersAndTriggers) {
  // The deck is two triangles forming a 100 by 100 square at y = 0. The finish box spans z = 19.5
  // to 20.5, well ahead of the car, whose foremost point is the bumper at z = 2 + 0.4 = 2.4, so no
  // overlap exists before the recorder is attached.
  writeScene("Track", R"({"scene": "Track", "objects": [
    {"name": "Physics", "components": [{"type": "PhysicsSettings", "fields": {"gravity": [0, -9.81, 0], "substeps": 2}}]},
    {"name": "Deck", "layer": 9, "position": [0, 0, 0], "components": [
      {"type": "MeshCollider", "fields": {"vertices": [[-50, 0, -50], [-50, 0, 50], [50, 0, 50], [-50, 0, -50], [50, 0, 50], [50, 0, -50]]}}]},
    {"name": "Finish", "tag": "finish", "position": [0, 1, 20], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 2, 1], "center": [0, 0, 0]}}]},
    {"name": "Car", "tag": "Player", "layer": 8, "position": [0, 0.6, 0], "components": [
      {"type": "RigidBody", "fields": {"mass": 1200, "drag": 0.05, "angularDrag": 0.5, "useGravity": true,
        "isKinematic": false, "centerOfMass": [0, -0.3, 0], "continuous": true,
        "freezePosition": [true, false, false], "freezeRotation": [false, true, false]}}],
      "children": [
        {"name": "Body", "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.1, 0]}}]},
        {"name": "Roof", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": "x", "center": [0, 0.8, 0]}}]},
        {"name": "Bumper", "components": [{"type": "SphereCollider", "fields": {"radius": 0.4, "center": [0, 0, 2]}}]}]},
    {"name": "Gate", "position": [5, 3, 0], "components": [
      {"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}}]}]})");
  // An assertion rather than an expectation, because the lookups below dereference what they find
  // in the loaded scene.
  ASSERT_TRUE(world_.loadSceneNow("Track")) << world_.lastLoadError();
  // Read before any step: the settings component has already reached the physics world once the
  // load returns.
  EXPECT_EQ(physics_->substeps(), 2);
  GameObject* car = world_.find("Car");
  ASSERT_NE(car, nullptr);
  auto* rb = car->getComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass, 1200.0f);
  EXPECT_FLOAT_EQ(rb->drag, 0.05f);
  EXPECT_FLOAT_EQ(rb->angularDrag, 0.5f);
  EXPECT_EQ(rb->centerOfMass, glm::vec3(0, -0.3f, 0));
  // Index 0 is x and index 1 is y. The x lock is put to use further down, where the push has a
  // sideways part.
  EXPECT_TRUE(rb->constraints.freezePosition[0]);
  EXPECT_TRUE(rb->constraints.freezeRotation[1]);
  EXPECT_EQ(world_.find("Car/Roof")->getComponent<CapsuleCollider>()->direction, CapsuleCollider::X);
  EXPECT_EQ(world_.find("Deck")->getComponent<MeshCollider>()->vertices.size(), 6u);

  // The recorder sits on the object with the body, while the colliders sit on its children, so the
  // counts below also show that the children's contacts are reported to the body's object.
  Recorder& log = car->addComponent<Recorder>();
  // Half a second at 0.02 s a frame. The box's bottom lies 0.1 - 0.5 = -0.4 from the car's origin,
  // so the car drops from 0.6 and settles at 0.4, a fall of about 0.2 s.
  step(25);
  EXPECT_EQ(rb->colliders().size(), 3u) << "the three child colliders make up the car";
  EXPECT_NEAR(car->transform().position().y, 0.4f, 0.05f) << "the body box's bottom rests on the deck";
  // The 3 along x must be swallowed by the frozen axis. The 20 along z has to carry the car's
  // origin past 22.5, where its tail, 2 behind, clears the finish box; otherwise exits would be
  // missing.
  rb->addForce({3, 0, 20}, ForceMode::VelocityChange);  // slides about 40 m on the deck
  stepSeconds(3.0);
  // The centre of mass keeps x; the object's origin, above it, sways a hair as the car rolls.
  EXPECT_NEAR(car->transform().position().x, 0.0f, 2e-3f) << "x is frozen";
  // Callbacks come per collider pair, as a body of three colliders crossing the line shows.
  EXPECT_EQ(log.count("trigger-enter"), 3);
  EXPECT_EQ(log.count("trigger-exit"), 3);
  ASSERT_NE(log.first("trigger-enter"), nullptr);
  EXPECT_EQ(log.first("trigger-enter")->otherTag, "finish");
  // By now 3.5 s have been simulated, ample time for a body under gravity to have left this
  // height.
  EXPECT_NEAR(world_.find("Gate")->transform().position().y, 3.0f, 1e-6f) << "kinematic bodies do not fall";
}

// One rejected component. The name becomes part of the test's name, so it must be unique and made
// of characters GoogleTest accepts there.
struct BadField {
  const char* name;
  const char* component;  // one component entry
  const char* problem;    // a piece of the error text
};

class PhysicsBadFieldTest : public PhysicsSceneFileTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(PhysicsBadFieldTest, BadValuesAreLoadErrorsThatNameTheField) {
  const BadField bad = GetParam();
  // The entry is pasted in as raw JSON and is the scene's only component, so nothing else in the
  // file competes to cause the error.
  writeScene("Bad",
             std::string(R"({"scene": "Bad", "objects": [{"name": "Thing", "components": [)") + bad.component + "]}]}");
  EXPECT_FALSE(world_.loadSceneNow("Bad"));
  EXPECT_NE(world_.lastLoadError().find(bad.problem), std::string::npos) << world_.lastLoadError();
  EXPECT_NE(world_.lastLoadError().find("Thing"), std::string::npos) << "the error names the object";
}

// The wrapping cases are picked so that cutting them to 32 bits would give plausible values:
// 4294967298 is 2^32 + 2 and would become 2 substeps, and 4294967306 would become layer 10.
// Likewise 1e39 and 1e300 are valid doubles beyond a float's largest value, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsBadFieldTest,
    ::testing::Values(
        BadField{"ZeroMass", R"({"type": "RigidBody", "fields": {"mass": 0}})", "mass"},
        BadField{"NegativeDrag", R"({"type": "RigidBody", "fields": {"drag": -1}})", "drag"},
        BadField{"ShortFreeze", R"({"type": "RigidBody", "fields": {"freezeRotation": [true, false]}})",
                 "freezeRotation"},
        BadField{"CapsuleAxis", R"({"type": "CapsuleCollider", "fields": {"direction": "w"}})", "direction"},
        BadField{"NegativeRadius", R"({"type": "SphereCollider", "fields": {"radius": -0.5}})", "radius"},
        BadField{"TriangleCount", R"({"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0], [1, 0, 0]]}})",
                 "vertices"},
        BadField{"BoxSizeText", R"({"type": "BoxCollider", "fields": {"size": "big"}})", "size"},
        BadField{"LayerPair", R"({"type": "PhysicsSettings", "fields": {"ignoreLayers": [[8, 40]]}})", "ignoreLayers"},
        BadField{"Substeps", R"({"type": "PhysicsSettings", "fields": {"substeps": 0}})", "substeps"},
        BadField{"SubstepsThatWrap", R"({"type": "PhysicsSettings", "fields": {"substeps": 4294967298}})", "substeps"},
        BadField{"LayerThatWraps", R"({"type": "PhysicsSettings", "fields": {"ignoreLayers": [[8, 4294967306]]}})",
                 "ignoreLayers"},
        BadField{"HugeMass", R"({"type": "RigidBody", "fields": {"mass": 1e300}})", "mass"},
        BadField{"HugeRadius", R"({"type": "SphereCollider", "fields": {"radius": 1e39}})", "radius"},
        BadField{"UnknownField", R"({"type": "BoxCollider", "fields": {"trigger": true}})", "trigger"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneFileTest, AFailedLoadLeavesThePhysicsWorkingAndItsSettingsAlone) {
  // Set before the failing load, so that a load which reset the layer rules on its way to the
  // error would show up below.
  physics_->ignoreLayerCollision(8, 10);
  writeScene(
      "Bad",
      R"({"scene": "Bad", "objects": [{"name": "Thing", "components": [{"type": "RigidBody", "fields": {"mass": -3}}]}]})");
  EXPECT_FALSE(world_.loadSceneNow("Bad"));
  EXPECT_TRUE(physics_->layersIgnored(8, 10));
  // The same world goes on being used after the failure. The ground's top is at y = 0, so a unit
  // box dropped from 2 comes to rest with its centre at 0.5.
  ground();
  RigidBody& box = bodyBox("Box", {0, 2, 0}, {1, 1, 1}, 1.0f);
  stepSeconds(1.5);
  EXPECT_NEAR(box.position().y, 0.5f, 0.05f);
}

}  // namespace physics_test

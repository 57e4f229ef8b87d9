// What a frame draws: the active camera, quality presets, draw distance, sky, light, order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/gl/SceneCollector.h"

using namespace engine;

namespace {

// Builds small scenes in a world and checks the frame description that SceneCollector derives from
// them, with nothing drawn. The fixture registers a MaterialLibrary first, since the sky and glass
// tests look materials up through the world. Helpers add cameras, boxes and meshes with their own
// vertices and return references into the world, which the tests go on changing between
// collections. Each call to collect() fills a fresh SceneView at 16:9, so a difference between two
// views comes from what changed in the world. Draw items point back at their renderers, so the
// tests identify them by object name.
class CollectorTest : public ::testing::Test {
 protected:
  CollectorTest() { world.setService(std::make_shared<MaterialLibrary>()); }
  Camera& camera(const std::string& name, float depth) {
    GameObject& o = world.createObject(name);
    auto& c = o.addComponent<Camera>();
    c.depth = depth;
    return c;
  }
  MeshRenderer& box(const std::string& name, glm::vec3 at) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<MeshRenderer>();
  }
  // A mesh of its own triangles: a 2 m cube at `at` in the object's space, the object at `origin`.
  MeshRenderer& custom(const std::string& name, glm::vec3 origin, glm::vec3 at) {
    MeshRenderer& r = box(name, origin);
    r.shape = MeshShape::Custom;
    // The cube is scaled before it is shifted, so `at` itself is not doubled. With origin z -50
    // and `at` z 80 the cube is centred at world z 30.
    for (const glm::vec3& p : PrimitiveMesh::box()) r.vertices.push_back(at + p * 2.0f);
    return r;
  }
  static bool has(const std::vector<DrawItem>& items, const std::string& name) {
    return std::any_of(items.begin(), items.end(),
                       [&](const DrawItem& i) { return i.renderer->gameObject().name() == name; });
  }
  SceneView collect() {
    SceneView v;
    SceneCollector::collect(world, 16.0f / 9.0f, v);
    return v;
  }
  World world{WorldConfig{"", 2}};
};

TEST_F(CollectorTest, TheActiveCameraIsTheEnabledOneWithTheHighestDepth) {
  EXPECT_FALSE(collect().valid);
  Camera& main = camera("Main", 0);
  Camera& stunt = camera("Stunt", 5);
  // Created after Main at the same depth, so it can only win if a tie goes to the later camera.
  // The tie counts once Stunt drops out.
  Camera& first = camera("Equal", 0);
  (void)first;
  EXPECT_EQ(collect().camera, &stunt);
  stunt.gameObject().setActive(false);
  EXPECT_EQ(collect().camera, &main) << "an inactive object's camera does not count; a tie keeps the first";
  // The object is made active again first, so that the disabled component is the only thing ruling
  // Stunt out below.
  stunt.gameObject().setActive(true);
  stunt.setEnabled(false);
  EXPECT_EQ(collect().camera, &main);
}

TEST_F(CollectorTest, QualityLevelsAreRealPresets) {
  struct Case {
    int level, preset;
    bool shadows;
  };
  float lastScale = 0, lastDistance = 0;
  // Six levels share three presets: an odd level falls back to the even one below it, so 5 gives
  // 4. Neighbours may therefore be equal, which is why the comparisons below allow equality.
  for (Case c :
       {Case{0, 0, false}, Case{1, 0, false}, Case{2, 2, true}, Case{3, 2, true}, Case{4, 4, true}, Case{5, 4, true}}) {
    const QualityPreset q = QualityPreset::forLevel(c.level);
    EXPECT_EQ(q.level, c.preset) << c.level;
    EXPECT_EQ(q.shadowMapSize > 0, c.shadows) << c.level;
    EXPECT_GE(q.resolutionScale, lastScale);
    EXPECT_GE(q.drawDistance, lastDistance);
    lastScale = q.resolutionScale;
    lastDistance = q.drawDistance;
  }
  EXPECT_FLOAT_EQ(QualityPreset::forLevel(4).resolutionScale, 1.0f);
  EXPECT_LT(QualityPreset::forLevel(0).resolutionScale, QualityPreset::forLevel(2).resolutionScale);
}

TEST_F(CollectorTest, DrawDistanceAndFogFollowTheFarClipAndTheQuality) {
  Camera& cam = camera("Main", 0);
  cam.farClip = 200;
  box("Near", {0, 0, 20});
  box("Mid", {0, 0, 100});
  box("Behind", {0, 0, -30});
  world.setQualityLevel(4);
  SceneView v = collect();
  // At this level the far clip is used in full, so the preset's drawDistance is a factor of 1
  // here, not a length in metres.
  EXPECT_FLOAT_EQ(v.drawDistance, 200);
  EXPECT_FLOAT_EQ(v.fog.y, 200);
  EXPECT_LT(v.fog.x, v.fog.y);
  EXPECT_EQ(v.opaque.size(), 2u) << "the box behind the camera is not drawn";
  EXPECT_FALSE(v.shadowCasters.empty());
  world.setQualityLevel(0);
  v = collect();
  // The low preset shortens the same 200 m far clip. For Mid at 100 m to vanish while Near at 20 m
  // stays, its factor has to lie between roughly 0.1 and 0.5.
  EXPECT_FLOAT_EQ(v.drawDistance, 200 * QualityPreset::forLevel(0).drawDistance);
  ASSERT_EQ(v.opaque.size(), 1u) << "the far box is beyond the low preset's fog";
  EXPECT_EQ(v.opaque[0].renderer->gameObject().name(), "Near");
  EXPECT_TRUE(v.shadowCasters.empty());
}

TEST_F(CollectorTest, SeeThroughRenderersAreDrawnLastFarToNear) {
  camera("Main", 0);
  // The flag is set on the library's own entry, which the boxes refer to by name, so one change
  // makes both of them see-through.
  world.service<MaterialLibrary>()->get("Glass")->transparent = true;
  box("GlassNear", {0, 0, 5}).material = "Glass";
  box("GlassFar", {0, 0, 50}).material = "Glass";
  // Alpha below 1 is enough to move a renderer to the transparent list, without a see-through
  // material.
  box("Faded", {0, 0, 20}).color.a = 0.5f;
  box("Solid", {0, 0, 10});
  box("Off", {0, 0, 12}).setEnabled(false);
  const SceneView v = collect();
  ASSERT_EQ(v.opaque.size(), 1u);
  // Off appears in neither list. The other three sort by distance as 50, 20, 5, so that each
  // surface blends over what lies behind it.
  ASSERT_EQ(v.transparent.size(), 3u);
  EXPECT_EQ(v.transparent[0].renderer->gameObject().name(), "GlassFar");
  EXPECT_EQ(v.transparent[1].renderer->gameObject().name(), "Faded");
  EXPECT_EQ(v.transparent[2].renderer->gameObject().name(), "GlassNear");
}

TEST_F(CollectorTest, TheSkyMaterialAndItsRotationOrTheBackgroundColour) {
  Camera& cam = camera("Main", 0);
  cam.background = {0.1f, 0.2f, 0.3f, 1};
  SceneView v = collect();
  EXPECT_EQ(v.zenith, glm::vec3(0.1f, 0.2f, 0.3f));
  // Fog takes the horizon's colour, so distant objects fade into the sky instead of standing out
  // against it.
  EXPECT_EQ(v.fogColor, v.horizon);
  auto sky = world.service<MaterialLibrary>()->get("Sunset");
  sky->color = {0.8f, 0.3f, 0.2f, 1};
  sky->rotation = 42;
  sky->texture = "clouds";
  world.createObject("Sky").addComponent<Skybox>().material = "Sunset";
  v = collect();
  EXPECT_EQ(v.zenith, glm::vec3(0.8f, 0.3f, 0.2f));
  EXPECT_FLOAT_EQ(v.skyRotation, 42);
  EXPECT_EQ(v.skyPattern, 1);
  // The Skybox is still in the world, so this shows that the camera's clear mode overrides it for
  // the fog as well.
  cam.clearMode = CameraClear::SolidColor;
  EXPECT_EQ(collect().fogColor, glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(CollectorTest, TheLightShinesAlongItsForwardAxis) {
  camera("Main", 0);
  GameObject& sun = world.createObject("Sun");
  // A quarter turn about x takes the forward axis from +z to -y, hence the expected y of -1.
  sun.transform().setEulerAngles({90, 0, 0});  // pitched straight down
  auto& light = sun.addComponent<Light>();
  light.intensity = 2;
  const SceneView v = collect();
  EXPECT_NEAR(v.lightDirection.y, -1.0f, 1e-4f);
  EXPECT_EQ(v.lightColor, light.color * 2.0f);
}

TEST_F(CollectorTest, MeshesOfTheirOwnTrianglesAreCulledWhereTheTrianglesAre) {
  Camera& cam = camera("Main", 0);  // at the origin, looking down +z
  cam.farClip = 400;
  world.setQualityLevel(4);
  struct Case {
    const char* name;
    glm::vec3 origin, at;
    // A fraction of the draw distance: with 400 m, a reach of 0.3 ends at 120 m, so the detail at
    // 100 m is drawn and the one at 200 m is not.
    float reach;
    bool drawn;
  };
  const Case cases[] = {
      {"AheadFromAnOriginBehind", {0, 0, -50}, {0, 0, 80}, 1.0f, true},  // a piece laid out from far off
      {"BehindFromAnOriginAhead", {0, 0, 50}, {0, 0, -80}, 1.0f, false},
      {"FarToTheSide", {0, 0, 20}, {300, 0, 0}, 1.0f, false},
      {"BeyondTheHaze", {0, 0, 0}, {0, 0, 430}, 1.0f, false},
      {"DetailWithinItsReach", {0, 0, 0}, {0, 0, 100}, 0.3f, true},
      {"DetailBeyondItsReach", {0, 0, 0}, {0, 0, 200}, 0.3f, false},
  };
  for (const Case& c : cases) custom(c.name, c.origin, c.at).reach = c.reach;
  const SceneView v = collect();
  for (const Case& c : cases) EXPECT_EQ(has(v.opaque, c.name), c.drawn) << c.name;

  // Triangles moved into view are seen at once: the bounds follow the vertices.
  auto* moved = world.findAnywhere("BehindFromAnOriginAhead")->getComponent<MeshRenderer>();
  // The cube's centre goes from z 50 - 80 = -30 to 130. Nothing tells the renderer about the edit,
  // and the collection above has already seen the old vertices, so bounds remembered from then
  // would still hide it.
  for (glm::vec3& p : moved->vertices) p.z += 160.0f;
  EXPECT_TRUE(has(collect().opaque, "BehindFromAnOriginAhead"));
}

TEST_F(CollectorTest, OnlyWhatTheShadowMapCoversCasts) {
  Camera& cam = camera("Main", 0);
  cam.farClip = 400;
  world.setQualityLevel(2);
  custom("NearCaster", {0, 0, 0}, {0, 0, 15});
  custom("FarCaster", {0, 0, 0}, {0, 0, 200});
  // Only 15 m deep, like NearCaster, but 150 m to the side, so depth alone cannot decide what
  // casts.
  custom("Beside", {0, 0, 0}, {150, 0, 15});
  const SceneView v = collect();
  EXPECT_TRUE(has(v.shadowCasters, "NearCaster"));
  // Being drawn proves that FarCaster passed the view and distance tests, so its absence from the
  // casters is due to the shadow range alone.
  EXPECT_TRUE(has(v.opaque, "FarCaster"));
  EXPECT_FALSE(has(v.shadowCasters, "FarCaster")) << "drawn, but far beyond the shadowed slice";
  EXPECT_FALSE(has(v.shadowCasters, "Beside"));
}

TEST_F(CollectorTest, SolidRenderersAreDrawnNearToFar) {
  camera("Main", 0);
  // Created out of order, so neither creation order nor its reverse would pass the check below.
  for (float z : {40.0f, 5.0f, 90.0f, 20.0f}) box("At" + std::to_string(static_cast<int>(z)), {0, 0, z});
  const SceneView v = collect();
  ASSERT_EQ(v.opaque.size(), 4u);
  for (size_t i = 1; i < v.opaque.size(); ++i) EXPECT_LE(v.opaque[i - 1].distance, v.opaque[i].distance);
  EXPECT_EQ(v.opaque.front().renderer->gameObject().name(), "At5");
}

}  // namespace

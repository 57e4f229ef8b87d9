// The planar mirror: its texture and reflection cameras, the mirrored view and its guards.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "game/presentation/MirrorReflection.h"

using namespace engine;

namespace {

// Calls the mirror's begin and end directly, as a renderer would around a reflection pass, and
// checks the pass description without drawing anything. The camera stands above the mirror's plane
// and looks straight at its centre, which the texture matrix test relies on.
class MirrorTest : public ::testing::Test {
 protected:
  MirrorTest() {
    world.setService(std::make_shared<MaterialLibrary>());
    // Marks the material as able to take a reflection; without this flag the mirror leaves its
    // texture and matrix alone.
    world.service<MaterialLibrary>()->get("glass")->reflective = true;
    GameObject& m = world.createObject("Mirror");
    m.transform().setPosition({0, 1, 0});  // a floor mirror at height 1, facing up
    renderer = &m.addComponent<MeshRenderer>();
    renderer->shape = MeshShape::Plane;
    renderer->material = "glass";
    mirror = &m.addComponent<game::MirrorReflection>();
    camObj = &world.createObject("Main Camera");
    camObj->transform().setPosition({0, 4, -10});
    camObj->transform().lookAt({0, 1, 0});
    camera = &camObj->addComponent<Camera>();
    world.frame(0.02);
  }
  // Runs one complete reflection for a camera and tells whether the mirror agreed to it. The view
  // and projection stay in the fixture, even after a refusal, for later checks.
  bool begin(const Camera& cam, ReflectionPass& pass) {
    view = viewMatrix(cam.transform());
    proj = projectionMatrix(cam, 16.0f / 9.0f);
    const bool ok = mirror->beginReflection(cam, view, proj, 16.0f / 9.0f, pass);
    // Must follow each successful begin: the inside-rendering flag stays set until then, and the
    // next begin would be refused.
    if (ok) mirror->endReflection();
    return ok;
  }
  // Clip-space position of a world point through the pass.
  glm::vec4 clip(const ReflectionPass& pass, const glm::vec3& p) {
    return pass.projection * pass.view * glm::vec4(p, 1);
  }

  World world{WorldConfig{"", 1}};
  // These pointers are borrowed: the objects and components belong to the world above.
  MeshRenderer* renderer;
  game::MirrorReflection* mirror;
  GameObject* camObj;
  Camera* camera;
  glm::mat4 view{1}, proj{1};
};

TEST_F(MirrorTest, MakesOneTextureAndOneDisabledCameraPerViewingCamera) {
  ReflectionPass pass;
  ASSERT_TRUE(begin(*camera, pass));
  const std::string id = mirror->instanceId();
  ASSERT_TRUE(mirror->reflectionTexture());
  EXPECT_EQ(mirror->reflectionTexture()->name, "__MirrorReflection" + id);
  EXPECT_EQ(mirror->reflectionTexture()->size, 256);
  EXPECT_EQ(mirror->reflectionTexture()->depthBits, 16);
  EXPECT_EQ(pass.texture, mirror->reflectionTexture()->name);
  EXPECT_EQ(pass.size, 256);
  EXPECT_FALSE(pass.pixelLights);
  // Mirroring flips handedness, so front faces arrive with the opposite winding and would be
  // culled without this.
  EXPECT_TRUE(pass.reverseWinding);

  Camera& second = world.createObject("Second").addComponent<Camera>();
  // Values unlike the first camera's, to show that the settings are copied from the camera being
  // viewed through.
  second.clearMode = CameraClear::SolidColor;
  second.background = {1, 0, 0, 1};
  second.fieldOfView = 35;
  // The first camera is used a second time here, yet the count below is two: its reflection camera
  // is reused.
  ASSERT_TRUE(begin(*camera, pass));
  ASSERT_TRUE(begin(second, pass));
  ASSERT_EQ(mirror->reflectionCameras().size(), 2u);
  const auto& rc = mirror->reflectionCameras().at(&second);
  EXPECT_FALSE(rc.enabled);
  // rfind with position 0 tests for a prefix. The ending is left open, but the last check requires
  // it to differ between the two cameras.
  EXPECT_EQ(rc.name.rfind("Mirror Refl Camera id" + id + " for ", 0), 0u) << rc.name;
  EXPECT_EQ(rc.clearMode, CameraClear::SolidColor);
  EXPECT_EQ(rc.background, glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(rc.fieldOfView, 35);
  EXPECT_FALSE(pass.clearWithSky);
  EXPECT_NE(rc.name, mirror->reflectionCameras().at(camera).name);
}

TEST_F(MirrorTest, TheSkyOfTheCameraIsCopiedOnlyWhenItHasAMaterial) {
  ReflectionPass pass;
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_FALSE(mirror->reflectionCameras().at(camera).skyEnabled);
  // Clearing with the sky follows the camera's clear mode, so it holds even though the camera has
  // no Skybox of its own.
  EXPECT_TRUE(pass.clearWithSky);
  auto& sky = camObj->addComponent<Skybox>();
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_FALSE(mirror->reflectionCameras().at(camera).skyEnabled) << "a sky without a material";
  sky.material = "Sunset";
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_TRUE(mirror->reflectionCameras().at(camera).skyEnabled);
  EXPECT_EQ(mirror->reflectionCameras().at(camera).skyMaterial, "Sunset");
}

TEST_F(MirrorTest, ATextureSizeChangeRemakesTheTexture) {
  ReflectionPass pass;
  ASSERT_TRUE(begin(*camera, pass));
  // The size is compared at each begin, so a change takes effect with the next reflection and
  // needs no other call.
  mirror->m_TextureSize = 512;
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_EQ(mirror->reflectionTexture()->size, 512);
  EXPECT_EQ(pass.size, 512);
}

TEST_F(MirrorTest, TheMirroredViewSeesWhatIsAboveThePlaneAndClipsWhatIsBelow) {
  ReflectionPass pass;
  ASSERT_TRUE(begin(*camera, pass));
  // A point above the mirror seen in the mirror lands where its mirror image (below the
  // plane) lands in the viewing camera.
  const glm::vec3 above(0.5f, 2.5f, 1.0f), image(0.5f, -0.5f, 1.0f);
  // The mirror's plane is at y = 1, so a point at 2.5 has its image at 2 × 1 - 2.5 = -0.5. Undoing
  // the projection brings the clip position back to view space, where it can be compared with the
  // image as the camera sees it; the division by w is needed after the inverse.
  const glm::vec4 viaMirror = glm::inverse(pass.projection) * clip(pass, above);
  const glm::vec4 direct = view * glm::vec4(image, 1);
  EXPECT_NEAR(glm::length(glm::vec3(viaMirror) / viaMirror.w - glm::vec3(direct)), 0.0f, 1e-3f);
  // Oblique near plane: just above the plane is drawn, below it (behind the glass) is not.
  const auto inside = [](const glm::vec4& c) { return c.z >= -c.w && c.z <= c.w; };
  // The heights bracket the clip plane, which lies a little above the mirror: 1.05 is cut and 1.2
  // is kept. Depth alone is tested, in the -w..w range.
  EXPECT_TRUE(inside(clip(pass, {0, 1.2f, 0})));
  EXPECT_FALSE(inside(clip(pass, {0, 0.5f, 0})));
  EXPECT_FALSE(inside(clip(pass, {0, 1.05f, 0}))) << "within the clip plane offset";
  // Layer 4 (the mirrors') is never drawn into a reflection.
  EXPECT_EQ(pass.layerMask & (1u << 4), 0u);
  // Layers 0 and 2. Layer 4 is not among them, so the mask must come through unchanged.
  mirror->m_ReflectLayers = 0b101;
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_EQ(pass.layerMask, 0b101u);
}

TEST_F(MirrorTest, GivesTheMaterialTheTextureAndAMatrixToTextureSpace) {
  ReflectionPass pass;
  ASSERT_TRUE(begin(*camera, pass));
  Material& glass = *world.service<MaterialLibrary>()->get("glass");
  EXPECT_EQ(glass.reflectionTexture, pass.texture);
  // The centre of the mirror is seen in the middle of the screen: texture point (0.5, 0.5).
  const glm::vec4 t = glass.projMatrix * glm::vec4(0, 0, 0, 1);
  // The matrix takes the mirror's local coordinates, so its origin is the mirror's centre. The
  // camera looks straight at that point, which puts it at 0 in the -1..1 screen range and so at
  // 0.5 in the 0..1 texture range.
  EXPECT_NEAR(t.x / t.w, 0.5f, 1e-4f);
  EXPECT_NEAR(t.y / t.w, 0.5f, 1e-4f);

  Material& plain = *world.service<MaterialLibrary>()->get("plain");
  renderer->material = "plain";  // has no reflection property: left alone
  // The reflection still goes ahead; just the hand-over to the material is skipped.
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_TRUE(plain.reflectionTexture.empty());
}

TEST_F(MirrorTest, SkipsWhenDisabledWithoutMaterialOrInsideAnotherReflection) {
  ReflectionPass pass;
  renderer->material.clear();
  EXPECT_FALSE(begin(*camera, pass));
  renderer->material = "glass";
  renderer->setEnabled(false);
  EXPECT_FALSE(begin(*camera, pass));
  renderer->setEnabled(true);

  // The flag is static and shared by all mirrors, so it must be cleared again below or later
  // reflections would be refused.
  game::MirrorReflection::s_InsideRendering = true;
  EXPECT_FALSE(begin(*camera, pass));
  game::MirrorReflection::s_InsideRendering = false;

  // Called without the helper, to look at the flag between begin and end. The matrices are those
  // left by the refused call above.
  ASSERT_TRUE(mirror->beginReflection(*camera, view, proj, 1.0f, pass));
  EXPECT_TRUE(game::MirrorReflection::s_InsideRendering);
  mirror->endReflection();
  EXPECT_FALSE(game::MirrorReflection::s_InsideRendering);

  mirror->setEnabled(false);  // drops its texture and cameras
  EXPECT_FALSE(mirror->reflectionTexture());
  EXPECT_TRUE(mirror->reflectionCameras().empty());
  EXPECT_FALSE(begin(*camera, pass));
}

TEST_F(MirrorTest, ForgetsTheReflectionCameraOfADestroyedCamera) {
  ReflectionPass pass;
  Camera& temp = world.createObject("Temp").addComponent<Camera>();
  ASSERT_TRUE(begin(temp, pass));
  world.destroy(&temp.gameObject());
  // Lets the destruction take effect before the mirror is used again.
  world.frame(0.02);
  // A reflection for another camera is enough to drop the old entry: the count is one, where a
  // kept entry would make it two. The entries are keyed by camera address, so a stale one could be
  // mistaken for a new camera's.
  ASSERT_TRUE(begin(*camera, pass));
  EXPECT_EQ(mirror->reflectionCameras().size(), 1u);
}

}  // namespace

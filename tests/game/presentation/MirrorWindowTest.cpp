// The planar mirror drawn for real: a reflection pass into its texture, seen on the mirror.
#include <gtest/gtest.h>

#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/SceneView.h"
#include "game/presentation/MirrorReflection.h"
#include "support/TempDir.h"
#include "tests/engine/window/WindowFixture.h"

using namespace engine;

namespace {

// Sets up a large reflective plane in a real window and counts the reflection passes drawn as
// quality and component state change. SetUp marks the shared "Mirror" material as reflective, then
// builds the object that uses it by name. Each step() draws with the current state, so the test
// changes the world first, steps, and only then reads the statistics or takes a screenshot.
class MirrorWindowTest : public render_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window) return;
    auto lib = world.service<MaterialLibrary>();
    lib->get("Mirror")->reflective = true;
    lib->get("Mirror")->color = {0.9f, 0.9f, 1.0f, 1};
    GameObject& m = world.createObject("Mirror");
    m.setLayer(4);
    m.transform().setPosition({0, 0.02f, 3});
    m.transform().setLocalScale({6, 1, 6});
    auto& r = m.addComponent<MeshRenderer>();
    r.shape = MeshShape::Plane;
    r.material = "Mirror";
    mirror = &m.addComponent<game::MirrorReflection>();
    world.setQualityLevel(4);
  }
  game::MirrorReflection* mirror = nullptr;
};

TEST_F(MirrorWindowTest, DrawsTheReflectionIntoItsTextureAtHigherQualities) {
  step();
  EXPECT_EQ(window->renderer().stats().reflectionPasses, 1);
  ASSERT_TRUE(mirror->reflectionTexture());
  EXPECT_FALSE(game::MirrorReflection::s_InsideRendering);
  // The material holds the GL name of the mirror's own texture; this link is how the plane's
  // shading finds the reflection.
  const auto& glass = *world.service<MaterialLibrary>()->get("Mirror");
  EXPECT_EQ(glass.reflectionTexture, mirror->reflectionTexture()->name);

  testing_support::TempDir dir;
  std::string why;
  ASSERT_TRUE(window->saveScreenshot(dir.path() / "mirror.png", &why)) << why;
  testing_support::keepShot(dir.path() / "mirror.png");
  // The crate's red shows in the mirror when the crate sits above it, not when it is gone.
  world.findAnywhere("Crate")->setActive(false);
  step();
  ASSERT_TRUE(window->saveScreenshot(dir.path() / "nomirror.png", &why)) << why;
  EXPECT_NE(std::filesystem::file_size(dir.path() / "mirror.png"),
            std::filesystem::file_size(dir.path() / "nomirror.png"));

  world.setQualityLevel(0);
  step();
  EXPECT_EQ(window->renderer().stats().reflectionPasses, 0) << "the low preset has no mirrors";
  // Quality returns to 4, which gave one pass earlier, so the zero now comes from the disabled
  // component alone.
  mirror->setEnabled(false);
  world.setQualityLevel(4);
  step();
  EXPECT_EQ(window->renderer().stats().reflectionPasses, 0);
}

}  // namespace

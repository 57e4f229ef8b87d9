// The window under a real (software) OpenGL: screenshots, clicks, keys, quality and resizing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "engine/render/Skybox.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/SceneView.h"
#include "engine/render/gl/UiFrame.h"
#include "support/TempDir.h"
#include "tests/engine/window/WindowFixture.h"
#include "tests/support/SdlEvents.h"

using namespace engine;
using render_test::WindowTest;

namespace {

// Tests the window end to end: input goes in as SDL events, and the result is read from saved
// pictures, the UI elements or the input state. step() handles queued events and draws a frame,
// while pollEvents() is used where a test wants just the input. Picture loads a screenshot back as
// plain RGB, so that two of them can be compared by the share of changed pixels. Those limits are
// loose, since they ask whether something changed rather than for exact colours.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Asks for three channels whatever the file holds, so the other methods can count on RGB. If
  // loading fails, rgb stays empty. The pixels are copied, so the file may be overwritten or
  // deleted afterwards.
  explicit Picture(const std::filesystem::path& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (data) rgb.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    stbi_image_free(data);
  }
  // Looks at every 97th pixel, about 9500 of the 921600 in a 1280 x 720 picture. As 97 does not
  // divide the width, the samples wander over the columns.
  int distinctColours() const {
    std::set<unsigned> seen;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 97) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return static_cast<int>(seen.size());
  }
  // Share of pixels that differ from other's by more than a little.
  double differenceTo(const Picture& other) const {
    // Pictures of different size cannot be paired pixel by pixel and count as wholly different, as
    // do empty ones.
    if (other.rgb.size() != rgb.size() || rgb.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      if (std::abs(rgb[i] - other.rgb[i]) + std::abs(rgb[i + 1] - other.rgb[i + 1]) +
              std::abs(rgb[i + 2] - other.rgb[i + 2]) >
          24)
        ++changed;
    return static_cast<double>(changed) / static_cast<double>(rgb.size() / 3);
  }
};

TEST_F(WindowTest, ScreenshotShowsTheSceneAndChangesWithIt) {
  testing_support::TempDir dir;
  step(2);
  std::string why;
  ASSERT_TRUE(window->saveScreenshot(dir.path() / "first.png", &why)) << why;
  testing_support::keepShot(dir.path() / "first.png");
  Picture first(dir.path() / "first.png");
  ASSERT_EQ(first.w, 1280);
  ASSERT_EQ(first.h, 720);
  EXPECT_GT(first.distinctColours(), 20) << "a blank picture";
  EXPECT_GT(window->renderer().stats().drawCalls, 4);

  world.findAnywhere("Crate")->transform().setPosition({2, 1, 4});
  scene->title->text = "Changed";
  step();
  ASSERT_TRUE(window->saveScreenshot(dir.path() / "second.png", &why)) << why;
  // One percent of 1280 x 720 is about 9200 pixels, which the moved crate and the new title must
  // exceed together.
  EXPECT_GT(Picture(dir.path() / "second.png").differenceTo(first), 0.01);
}

TEST_F(WindowTest, ScreenshotBeforeAnyFrameIsRefused) {
  testing_support::TempDir dir;
  std::string why;
  EXPECT_FALSE(window->saveScreenshot(dir.path() / "none.png", &why));
  EXPECT_NE(why.find("no frame"), std::string::npos);
  step();
  // A frame exists now, so this refusal comes from the path, where no file can be created.
  EXPECT_FALSE(window->saveScreenshot("/proc/no/such/place.png", &why));
}

// Puts the event in SDL's queue; nothing happens until the window polls.
void pushMouse(Uint32 type, int x, int y) {
  SDL_Event e = testing_support::mouseEvent(type, x, y);
  SDL_PushEvent(&e);
}

// Centre of the element drawn for obj in window pixels, or (-1, -1) if it has none. Callers check
// for the negative value before they click there.
glm::ivec2 centreOf(const UiFrame& ui, const GameObject* obj) {
  for (const auto& e : ui.elements())
    if (e.object == obj) return glm::ivec2((e.corners[0] + e.corners[2]) * 0.5f);
  return {-1, -1};
}

// Starts with a click that works, then blocks it in three ways at the same spot: a disabled
// button, a release elsewhere and a hidden panel. The counter staying at 1 shows that none of them
// ran the bindings.
TEST_F(WindowTest, ClickingAButtonRunsItsBindingsOnlyWhenItCanBePressed) {
  step();
  const glm::ivec2 at = centreOf(window->ui(), scene->playButton);
  ASSERT_GE(at.x, 0);
  pushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  pushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
  step();
  EXPECT_EQ(scene->clicks, 1);
  EXPECT_TRUE(world.input().pointerEvents().empty()) << "a click on a button is no world pointer";

  scene->button->interactable = false;
  pushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  pushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
  step();
  EXPECT_EQ(scene->clicks, 1);

  scene->button->interactable = true;
  pushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);  // pressed, dragged off, released elsewhere
  pushMouse(SDL_MOUSEBUTTONUP, 5, 700);
  step();
  EXPECT_EQ(scene->clicks, 1);

  scene->panel->setActive(false);
  pushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  pushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
  // Polls without a step, so the pointer events can be read before a game frame runs.
  window->pollEvents(world);
  EXPECT_EQ(scene->clicks, 1);
  // With the panel gone the press is the pointer of the world (a showroom drag).
  ASSERT_EQ(world.input().pointerEvents().size(), 2u);
  EXPECT_EQ(world.input().pointerEvents()[0].type, PointerEvent::Type::Down);
  // The window counts y from the top and the game from the bottom, hence the height minus y.
  EXPECT_FLOAT_EQ(world.input().pointerEvents()[0].position.y, 720.0f - static_cast<float>(at.y));
}

void pushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e = testing_support::keyEvent(type, key);
  SDL_PushEvent(&e);
}

TEST_F(WindowTest, DrivingKeysHoldTheInputsAndEscapeIsTheBackKey) {
  pushKey(SDL_KEYDOWN, SDLK_w);
  pushKey(SDL_KEYDOWN, SDLK_LEFT);
  pushKey(SDL_KEYDOWN, SDLK_LSHIFT);
  pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  window->pollEvents(world);
  EXPECT_TRUE(world.input().held("accelerate"));
  EXPECT_TRUE(world.input().held("left"));
  EXPECT_TRUE(world.input().held("nitro"));
  EXPECT_FALSE(world.input().held("brake"));
  EXPECT_TRUE(world.input().getKeyDown("Escape"));
  // With left held and right free the axis is at its negative end.
  EXPECT_FLOAT_EQ(world.input().steerAxis(), -1.0f);

  // Space and S both brake: letting go of one keeps the other's hold.
  pushKey(SDL_KEYDOWN, SDLK_SPACE);
  pushKey(SDL_KEYDOWN, SDLK_s);
  pushKey(SDL_KEYUP, SDLK_SPACE);
  pushKey(SDL_KEYUP, SDLK_w);
  pushKey(SDL_KEYUP, SDLK_ESCAPE);
  window->pollEvents(world);
  EXPECT_TRUE(world.input().held("brake"));
  EXPECT_FALSE(world.input().held("accelerate"));
  EXPECT_TRUE(world.input().getKeyUp("Escape"));
  // S is the last key holding the brake, so the input is released with it.
  pushKey(SDL_KEYUP, SDLK_s);
  window->pollEvents(world);
  EXPECT_FALSE(world.input().held("brake"));
}

TEST_F(WindowTest, TheSkyIsDrawnIntoItsCubeOnceAndAgainOnlyWhenItsLookChanges) {
  auto sky = world.service<MaterialLibrary>()->get("Sky");
  sky->color = {0.1f, 0.3f, 0.9f, 1};
  sky->horizonColor = {0.75f, 0.8f, 0.9f, 1};
  scene->camera->gameObject().addComponent<Skybox>().material = "Sky";
  // The top right corner of the frame shows the sky above the scene.
  auto corner = [this] {
    const std::vector<std::uint8_t> px = window->framePixels();
    const glm::ivec2 size = window->size();
    // Rows run bottom up, so row height - 4 is near the top edge. Four bytes a pixel turn the
    // position into an index.
    const size_t i =
        (static_cast<size_t>(size.y - 4) * static_cast<size_t>(size.x) + static_cast<size_t>(size.x - 4)) * 4;
    return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
  };
  step(3);
  // Later checks are relative to this count, because the number of bakes in the first frames is
  // left open.
  const int bakes = window->renderer().skyBakes();
  EXPECT_GE(bakes, 1);
  const glm::vec3 blue = corner();
  EXPECT_GT(blue.b, blue.r + 0.15f) << "the blue sky";
  for (int i = 0; i < 5; ++i) {
    sky->rotation += 7.0f;
    step();
  }
  // Five turns of 7 add no bake: the rotation is applied when the sky is looked up, not when it is
  // drawn into the cube.
  EXPECT_EQ(window->renderer().skyBakes(), bakes) << "turning the sky looks the same sky up turned";
  sky->color = {0.9f, 0.3f, 0.1f, 1};
  step();
  // Exactly one more: the colour change costs a single bake.
  EXPECT_EQ(window->renderer().skyBakes(), bakes + 1);
  const glm::vec3 red = corner();
  EXPECT_GT(red.r, red.b + 0.15f) << "a sky that changed colour is drawn again in its new colour";
}

TEST_F(WindowTest, QualityPresetsLookDifferent) {
  testing_support::TempDir dir;
  std::string why;
  std::vector<Picture> shots;
  // Each level gets a frame of its own before the shot, so that the picture shows the new
  // settings. The view is checked first, to tell a level that was not taken up from one that looks
  // the same.
  for (int level : {0, 2, 4}) {
    world.setQualityLevel(level);
    step();
    EXPECT_EQ(window->lastView().quality.level, level);
    ASSERT_TRUE(window->saveScreenshot(dir.path() / ("q" + std::to_string(level) + ".png"), &why)) << why;
    testing_support::keepShot(dir.path() / ("q" + std::to_string(level) + ".png"));
    shots.emplace_back(dir.path() / ("q" + std::to_string(level) + ".png"));
  }
  // All three pairs are compared, because two levels that both differ from a third could still
  // match each other. Half a percent is about 4600 pixels.
  EXPECT_GT(shots[1].differenceTo(shots[0]), 0.005);
  EXPECT_GT(shots[2].differenceTo(shots[1]), 0.005);
  EXPECT_GT(shots[2].differenceTo(shots[0]), 0.005);
}

TEST_F(WindowTest, SurvivesResizingAndKeepsTheUiAnchored) {
  testing_support::TempDir dir;
  step();
  // Covers a squarer, a much wider and a very small window, then returns to the starting size.
  for (glm::ivec2 s : {glm::ivec2(640, 480), glm::ivec2(1600, 600), glm::ivec2(320, 200), glm::ivec2(1280, 720)}) {
    window->setSize(s.x, s.y);
    step(2);
    ASSERT_EQ(window->size(), s);
    std::string why;
    ASSERT_TRUE(window->saveScreenshot(dir.path() / "resized.png", &why)) << why;
    Picture p(dir.path() / "resized.png");
    EXPECT_EQ(p.w, s.x);
    EXPECT_EQ(p.h, s.y);
    EXPECT_GT(p.distinctColours(), 5);
    // The panel hangs from the top-left corner whatever the window's shape.
    const glm::ivec2 c = centreOf(window->ui(), scene->panel);
    // Being above 0 also rules out the -1 that stands for a panel that was not drawn. The + 1
    // admits a centre exactly in the middle: x = 320 passes in a window 640 wide.
    EXPECT_GT(c.x, 0);
    EXPECT_LT(c.x, s.x / 2 + 1);
    EXPECT_LT(c.y, s.y / 2 + 1);
  }
}

}  // namespace

// UI layout in the window, what a click reaches, pulses, turns and floating panels.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/CameraMath.h"
#include "engine/render/gl/SceneView.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/support/UiChild.h"

using namespace engine;

namespace {

// Lays out canvases with UiFrame::build and checks where elements land in window pixels and which
// button or field a click finds. The fixture supplies one canvas, and element() hangs
// image-bearing children on it or on other objects. A built frame is a snapshot of layout and
// visibility, so the tests build again after moving, hiding or adding objects and then look
// elements up afresh. Floating panels also need a SceneView with a camera, while window canvases
// are built with none.
class UiFrameTest : public ::testing::Test {
 protected:
  UiFrameTest() {
    canvas = &world.createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  GameObject& element(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    // The anchor is passed twice, as both ends of the anchor range, so the element hangs from one
    // point and keeps its given size instead of stretching with its parent.
    GameObject& o = testing_support::uiChild(world, parent, name, anchor, anchor, offset, size);
    o.addComponent<Image>();
    return o;
  }
  const UiElement* find(const UiFrame& f, const GameObject& o) {
    // Matches by object address and returns null when the object was not laid out. The pointer
    // leads into the frame's own list, so do not keep it across another build.
    for (const auto& e : f.elements())
      if (e.object == &o) return &e;
    return nullptr;
  }
  World world{WorldConfig{"", 4}};
  GameObject* canvas;
};

TEST_F(UiFrameTest, ReferenceLayoutScalesToTheWindowWithCornersKept) {
  GameObject& topLeft = element(*canvas, "TopLeft", {0, 1}, {10, -10}, {100, 50});
  GameObject& bottomRight = element(*canvas, "BottomRight", {1, 0}, {-10, 10}, {100, 50});
  UiFrame f;
  f.build(world, {1280, 720}, nullptr);
  const UiElement* tl = find(f, topLeft);
  ASSERT_TRUE(tl);
  // Window pixels have y down: the top-left element's top-left corner (index 3) is at (10, 10).
  EXPECT_NEAR(tl->corners[3].x, 10, 1e-3);
  EXPECT_NEAR(tl->corners[3].y, 10, 1e-3);
  // Corner 1 is the bottom right: 10 + 100 across and 10 + 50 down. At the 1280 x 720 reference
  // size one layout unit is one pixel.
  EXPECT_NEAR(tl->corners[1].x, 110, 1e-3);
  EXPECT_NEAR(tl->corners[1].y, 60, 1e-3);

  f.build(world, {2560, 1440}, nullptr);  // twice the size: twice the pixels
  EXPECT_NEAR(find(f, topLeft)->corners[1].x, 220, 1e-3);
  f.build(world, {1600, 600}, nullptr);  // another shape: corners stay in their corners
  const UiElement* br = find(f, bottomRight);
  // The expected scale comes from the layout's own function, so this part checks that the margin
  // of 10 scales with it and stays at the bottom-right corner, not the scale rule itself.
  const float s = UiLayout::canvasScale({1280, 720}, {1600, 600});
  EXPECT_NEAR(br->corners[1].x, 1600 - 10 * s, 1e-2);
  EXPECT_NEAR(br->corners[1].y, 600 - 10 * s, 1e-2);
}

TEST_F(UiFrameTest, ClicksReachTheNearestPressableButtonUnlessSomethingCoversIt) {
  GameObject& panel = element(*canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
  GameObject& btn = element(panel, "Btn", {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto& button = btn.addComponent<Button>();
  GameObject& label = world.adopt(std::make_unique<GameObject>(world, "Label"), &btn);
  label.addComponent<Text>().text = "Play";  // no rect: covers its button
  UiFrame f;
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.buttonAt({640, 360}), &button) << "the label passes the press to its button";
  // x is 490: the panel spans 440 to 840 and the button 540 to 740, so the press lands on the
  // panel alone.
  EXPECT_EQ(f.buttonAt({640 - 150, 360}), nullptr) << "on the panel, outside the button";
  EXPECT_EQ(f.buttonAt({5, 5}), nullptr);

  // There is no build before the next query, so buttonAt has to read this flag from the live
  // button and not from the snapshot.
  button.interactable = false;
  EXPECT_EQ(f.buttonAt({640, 360}), nullptr);
  button.interactable = true;

  GameObject& loading = element(*canvas, "LoadingPanel", {0.5f, 0.5f}, {0, 0}, {0, 0});  // full screen, on top
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.buttonAt({640, 360}), nullptr) << "the loading picture blocks the menu";
  loading.setActive(false);
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.buttonAt({640, 360}), &button);
  // Hiding the parent takes the button with it, although the button's own active flag is
  // untouched.
  panel.setActive(false);
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.buttonAt({640, 360}), nullptr);
}

TEST_F(UiFrameTest, AClickOnATextFieldFindsItWhileItTakesInput) {
  GameObject& box = element(*canvas, "NameField", {0.5f, 0.5f}, {0, 0}, {300, 40});
  auto& field = box.addComponent<InputField>();
  UiFrame f;
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.fieldAt({640, 360}), &field);
  EXPECT_EQ(f.buttonAt({640, 360}), nullptr);
  EXPECT_EQ(f.fieldAt({640, 100}), nullptr);
  field.interactable = false;
  EXPECT_EQ(f.fieldAt({640, 360}), nullptr);
}

TEST_F(UiFrameTest, HigherSortOrderCanvasesDrawAndHitOnTop) {
  GameObject& over = world.createObject("Overlay");
  over.addComponent<Canvas>().sortOrder = 5;
  GameObject& cover = element(over, "Cover", {0.5f, 0.5f}, {0, 0}, {100, 100});
  // Added after Cover, so creation order would put it on top; only the overlay's sort order keeps
  // Cover last in the list, which is also the drawing order. Cover has no button, yet it still
  // stops the click.
  GameObject& btn = element(*canvas, "Btn", {0.5f, 0.5f}, {0, 0}, {100, 100});
  btn.addComponent<Button>();
  UiFrame f;
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(f.elements().back().object, &cover);
  EXPECT_EQ(f.buttonAt({640, 360}), nullptr);
}

TEST_F(UiFrameTest, PulsingButtonsGrowAndShrinkAndTurnedGraphicsTurn) {
  GameObject& btn = element(*canvas, "Nitro", {0.5f, 0.5f}, {0, 0}, {100, 100});
  // Turning about the middle keeps the element centred on (640, 360), which the last check relies
  // on.
  btn.getComponent<UiRect>()->pivot = {0.5f, 0.5f};
  btn.addComponent<Button>().pulse = true;
  EXPECT_FLOAT_EQ(UiFrame::pulseOf(btn, 0.0), 1.0f);
  EXPECT_NEAR(UiFrame::pulseOf(btn, 0.25), 1.08f, 1e-4);  // quarter of a pulse at speed 2
  auto& anim = btn.addComponent<AttentionAnimation>();
  anim.amount = 0.2f;
  anim.speed = 1.0f;
  // The swing peaks when time times speed is 0.5: 0.25 s at speed 2 above, 0.5 s at speed 1 here.
  // The full amount then shows, 1 + 0.2.
  EXPECT_NEAR(UiFrame::pulseOf(btn, 0.5), 1.2f, 1e-4);
  anim.setEnabled(false);
  btn.getComponent<Button>()->pulse = false;
  EXPECT_FLOAT_EQ(UiFrame::pulseOf(btn, 0.5), 1.0f);

  btn.transform().setLocalEulerAngles({0, 0, 90});
  UiFrame f;
  f.build(world, {1280, 720}, nullptr);
  const UiElement* e = find(f, btn);
  EXPECT_TRUE(e->turned);
  // Opposite corners of a 100 x 100 square lie about 141.4 apart at any angle, so the turn must
  // not change the size.
  EXPECT_NEAR(glm::distance(e->corners[0], e->corners[2]), std::sqrt(2.0f) * 100.0f, 1e-2);
  EXPECT_TRUE(e->contains({640, 360}));
}

TEST_F(UiFrameTest, FloatingPanelsFollowTheirObjectOnScreen) {
  GameObject& camObj = world.createObject("Cam");
  auto& cam = camObj.addComponent<Camera>();
  GameObject& board = world.createObject("HealthBoard");
  auto& c = board.addComponent<Canvas>();
  c.worldSpace = true;
  c.referenceSize = {200, 40};
  c.worldScale = 0.01f;  // a 2 m × 0.4 m board
  element(board, "Bar", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Filled by hand instead of by the collector. The matrices are computed once because only the
  // board moves afterwards, and 16:9 matches the 1280 x 720 window.
  SceneView view;
  view.valid = true;
  view.camera = &cam;
  view.view = viewMatrix(camObj.transform());
  view.projection = projectionMatrix(cam, 16.0f / 9.0f);
  UiFrame f;
  board.transform().setPosition({0, 0, 10});
  f.build(world, {1280, 720}, &view);
  const UiElement* near = find(f, *board.child(0));
  ASSERT_TRUE(near);
  const glm::vec2 centre = (near->corners[0] + near->corners[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 640, 0.5);
  EXPECT_NEAR(centre.y, 360, 0.5);
  // Copied out as a number before the next build replaces the elements. At twice the distance, 20
  // instead of 10, perspective halves it.
  const float nearWidth = near->corners[1].x - near->corners[0].x;
  board.transform().setPosition({0, 0, 20});
  f.build(world, {1280, 720}, &view);
  EXPECT_NEAR(find(f, *board.child(0))->corners[1].x - find(f, *board.child(0))->corners[0].x, nearWidth / 2, 0.5);
  board.transform().setPosition({0, 0, -5});  // behind the camera: not drawn
  f.build(world, {1280, 720}, &view);
  EXPECT_EQ(find(f, *board.child(0)), nullptr);
  f.build(world, {1280, 720}, nullptr);
  EXPECT_EQ(find(f, *board.child(0)), nullptr);
}

}  // namespace

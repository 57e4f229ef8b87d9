// The showroom camera: orbit placement, idle turn, and when a drag starts and ends.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/frontend/RotateCamera.h"
#include "tests/game/frontend/FrontendHarness.h"

using game::RotateCamera;

namespace {

// Drives the camera component in a bare world, without the menu, by feeding pointer events and
// fixed frames of 1/60 s. SetUp() places a target, attaches the camera and runs one frame, so each
// test starts from a placed camera. A pointer event is queued and then consumed by the frame that
// pointer() runs at once. The drag and press flags are static and shared by all cameras, which is
// why they are reset before each test.
class RotateCameraTest : public ::testing::Test {
 protected:
  engine::World world{engine::WorldConfig{"", 1}};
  // Declared after world because its initialiser uses it; members are initialised in the order of
  // declaration.
  engine::GameObject& target = world.createObject("Target");
  RotateCamera* cam = nullptr;
  static constexpr double dt = 1.0 / 60.0;

  void SetUp() override {
    frontend_test::resetClassWideValues();
    target.transform().setPosition(glm::vec3(1, 2, 3));
    engine::GameObject& o = world.createObject("Camera");
    cam = &o.addComponent<RotateCamera>();
    cam->target = target.ref();
    cam->EnableTouch = true;
    frame();
  }
  // The input is advanced after the world frame, so the components see the queued events before a
  // new input frame begins.
  void frame() {
    world.frame(dt);
    world.input().beginFrame();
  }
  void pointer(engine::PointerEvent::Type type, glm::vec2 at, glm::vec2 delta = glm::vec2(0.0f)) {
    world.input().pushPointer({type, at, delta});
    frame();
  }
  // Down, one drag step, up, travelling (dx, dy) in all.
  void swipe(float dx, float dy) {
    const glm::vec2 from(400, 300);
    pointer(engine::PointerEvent::Type::Down, from);
    pointer(engine::PointerEvent::Type::Drag, from + glm::vec2(dx, dy), glm::vec2(dx, dy));
    // Guards the swipe tests against passing for nothing: if no drag had begun, a later check that
    // it ended would mean little.
    ASSERT_TRUE(RotateCamera::isDrag);
    pointer(engine::PointerEvent::Type::Up, from + glm::vec2(dx, dy));
  }
};

}  // namespace

TEST_F(RotateCameraTest, StartsLevelWithTheTargetAtItsDistance) {
  EXPECT_FLOAT_EQ(cam->y, 3.0f);
  EXPECT_NEAR(glm::length(cam->transform().position() - target.transform().position()), cam->distance, 1e-4);
  const glm::vec3 toTarget = glm::normalize(target.transform().position() - cam->transform().position());
  EXPECT_NEAR(glm::dot(cam->transform().forward(), toTarget), 1.0f, 1e-4) << "it looks at the stage";
}

TEST_F(RotateCameraTest, TurnsByItselfWhileNotDragged) {
  cam->rotationSpeed = 2.0f;
  const float before = cam->x;
  for (int i = 0; i < 60; ++i) frame();
  // Sixty frames make one second, so the turn is speed 2 times 1 s times xSpeed times 0.02.
  EXPECT_NEAR(cam->x - before, 2.0f * 1.0f * cam->xSpeed * 0.02f, 0.01f);
}

// With 20 pixels of vertical travel in both swipe tests, the horizontal part decides: 3 pixels end
// the drag on release, while 6 let it coast.
TEST_F(RotateCameraTest, ASwipeOfThreeByTwentyPixelsEndsTheDragAtOnce) {
  swipe(3, 20);
  EXPECT_FLOAT_EQ(cam->xMoved(), 3.0f);
  EXPECT_FLOAT_EQ(cam->yMoved(), 20.0f);
  EXPECT_FALSE(RotateCamera::isDrag);
  EXPECT_FALSE(RotateCamera::isMousePressed);
}

TEST_F(RotateCameraTest, ASwipeOfSixByTwentyPixelsEndsTheDragAfterTheNextTick) {
  swipe(6, 20);
  EXPECT_TRUE(RotateCamera::isDrag) << "the drag coasts until the counting tick";
  frame();  // 1/60 s < 0.02 s: the tick is not due yet
  EXPECT_TRUE(RotateCamera::isDrag);
  // The second frame brings the time to about 0.033 s, past the 0.02 s tick.
  frame();
  EXPECT_FALSE(RotateCamera::isDrag);
}

TEST_F(RotateCameraTest, ANewDragCancelsThePendingCount) {
  swipe(6, 20);
  pointer(engine::PointerEvent::Type::Down, glm::vec2(10, 10));
  pointer(engine::PointerEvent::Type::Drag, glm::vec2(30, 10), glm::vec2(20, 0));
  // Five frames are about 0.083 s, several ticks long, so a count left from the swipe would have
  // ended the new drag.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(RotateCamera::isDrag) << "still held down: no count ends it";
  EXPECT_EQ(cam->dragCounter(), 0.0);
}

TEST_F(RotateCameraTest, WithoutEnableTouchNothingDrags) {
  cam->EnableTouch = false;
  const glm::vec2 from(100, 100);
  pointer(engine::PointerEvent::Type::Down, from);
  pointer(engine::PointerEvent::Type::Drag, from + glm::vec2(50, 50), glm::vec2(50, 50));
  EXPECT_FALSE(RotateCamera::isDrag);
  // Pressing and dragging are tracked separately; EnableTouch holds back the drag alone.
  EXPECT_TRUE(RotateCamera::isMousePressed);
  pointer(engine::PointerEvent::Type::Up, from + glm::vec2(50, 50));
  EXPECT_FLOAT_EQ(cam->xMoved(), 50.0f) << "the travel is still measured";
  EXPECT_FALSE(RotateCamera::isMousePressed);
}

TEST_F(RotateCameraTest, TwoFingersCancelADragOnATouchScreen) {
  world.input().setTouchDevice(true);
  pointer(engine::PointerEvent::Type::Down, glm::vec2(100, 100));
  pointer(engine::PointerEvent::Type::Drag, glm::vec2(120, 100), glm::vec2(20, 0));
  ASSERT_TRUE(RotateCamera::isDrag);
  world.input().setTouchCount(2);
  frame();
  EXPECT_FALSE(RotateCamera::isDrag);
}

// Touch input scales the movement by 0.008, and the vertical part is negated: moving by +5 lowers
// the pitch value.
TEST_F(RotateCameraTest, ADragTurnsTheCameraWithThePointer) {
  world.input().setTouchDevice(true);
  pointer(engine::PointerEvent::Type::Down, glm::vec2(100, 100));
  const float x0 = cam->x, y0 = cam->y;
  pointer(engine::PointerEvent::Type::Drag, glm::vec2(110, 105), glm::vec2(10, 5));
  EXPECT_NEAR(cam->x - x0, 10 * cam->xSpeed * 0.008f, 1e-3);
  EXPECT_NEAR(cam->y - y0, 5 * cam->ySpeed * -0.008f, 1e-3);
}

TEST_F(RotateCameraTest, ThePitchStaysWithinItsLimits) {
  world.input().setTouchDevice(true);
  pointer(engine::PointerEvent::Type::Down, glm::vec2(100, 100));
  // Because of that negation, the large negative step runs into the upper limit and the positive
  // one below into the lower.
  pointer(engine::PointerEvent::Type::Drag, glm::vec2(100, 900), glm::vec2(0, -800));
  EXPECT_FLOAT_EQ(cam->y, cam->yMaxLimit);
  pointer(engine::PointerEvent::Type::Drag, glm::vec2(100, -900), glm::vec2(0, 1800));
  EXPECT_FLOAT_EQ(cam->y, cam->yMinLimit);
}

TEST(RotateCameraClampAngle, WrapsOnceThenClamps) {
  // Angle, lower limit, upper limit, result. One turn at most is added or removed: -370 becomes
  // -10, but -720 becomes -360 and is clamped to -20. The wide limits in the last case make the
  // single wrap visible, 725 - 360 = 365.
  const std::tuple<float, float, float, float> cases[] = {
      {10, -20, 80, 10},  {-30, -20, 80, -20},  {100, -20, 80, 80},    {-370, -20, 80, -10},
      {370, -20, 80, 10}, {-720, -20, 80, -20}, {725, -400, 400, 365},
  };
  for (const auto& [angle, lo, hi, want] : cases)
    EXPECT_FLOAT_EQ(RotateCamera::ClampAngle(angle, lo, hi), want) << angle;
}

// A sliding panel comes into view from its hidden place, rests, and leaves again when told.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/UiRect.h"

using namespace engine;

// Steps the world in 0.02 s frames and reads the panel's offset at each stage: out at its hidden
// place, sliding for half a second to the offset it was given before the first frame, back out
// again, and held still while the time scale is 0.
TEST(SlideAnimationTest, SlidesInToItsRestingPlaceAndOutWhenTheFlagIsCleared) {
  World world{WorldConfig{"", 1}};
  GameObject& panel = world.createObject("LightsPanel");
  auto& rect = panel.addComponent<UiRect>();
  rect.offset = {10.0f, -20.0f};
  auto& slide = panel.addComponent<SlideAnimation>();
  slide.seconds = 0.5f;
  slide.hiddenOffset = {0.0f, 300.0f};
  // A frame of zero length passes no time, yet after it the panel already stands at its resting
  // offset plus hiddenOffset: -20 + 300 = 280.
  world.frame(0.0);
  EXPECT_NEAR(rect.offset.y, 280.0f, 1e-3f) << "starts out of view";
  for (int i = 0; i < 20; ++i) world.frame(0.02);
  EXPECT_GT(rect.offset.y, -20.0f) << "still on its way after 0.4 s";
  for (int i = 0; i < 10; ++i) world.frame(0.02);
  EXPECT_NEAR(rect.offset.x, 10.0f, 1e-4f);
  EXPECT_NEAR(rect.offset.y, -20.0f, 1e-4f) << "at rest after 0.5 s";
  slide.SlideDown = false;
  for (int i = 0; i < 30; ++i) world.frame(0.02);
  EXPECT_NEAR(rect.offset.y, 280.0f, 1e-4f) << "gone again";
  world.time().timeScale = 0.0;
  slide.SlideDown = true;
  for (int i = 0; i < 30; ++i) world.frame(0.02);
  EXPECT_NEAR(rect.offset.y, 280.0f, 1e-4f) << "game time stands still, so does the panel";
}

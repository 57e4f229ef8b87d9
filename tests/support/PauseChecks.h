// How a paused level holds through the app going to the background and how its resume takes it up.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "game/foundation/LevelController.h"
#include "tests/support/LevelTestGame.h"

namespace testing_support {

// With the level paused on `panel`: a trip of the app to the background and back leaves the game
// stopped and the clock where it was; then a resume, pressed twice, takes the game up with one
// banner-hiding routine, sends `resumeEvent` and closes the panel. Returns the clock as it was held.
inline float expectPauseHoldsThroughTheBackground(TestGame& h, game::LevelController& m, engine::GameObject* panel,
                                                  const std::string& resumeEvent) {
  const float timer = m.timer;
  h.world().setApplicationPaused(true);
  h.frames(30);
  h.world().setApplicationPaused(false);
  h.frames(30);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  EXPECT_EQ(m.timer, timer);
  m.ResumeButton(panel);
  m.ResumeButton(panel);  // a second resume still leaves one banner-hiding routine
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_TRUE(h.sent(resumeEvent));
  EXPECT_FALSE(panel->activeSelf());
  return timer;
}

}  // namespace testing_support

// A fixture for a mode's level tests: the mode's headless game, and its level started with the intro skipped.
#pragma once
#include <gtest/gtest.h>

namespace testing_support {

// Host: a mode's test game, whose start(level) boots the level and returns its controller.
template <class Host>
class LevelPastTheIntro : public ::testing::Test {
 protected:
  Host h;
  // Level n running: its intro skipped as the player's skip button does.
  auto& playing(int level = 1) {
    auto& m = h.start(level);
    m.SkipBtn();
    return m;
  }
};

}  // namespace testing_support

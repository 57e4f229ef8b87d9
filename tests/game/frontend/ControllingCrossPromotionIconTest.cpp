// The cross-promotion icons take turns, 3 s each, and start over from the first.
#include <gtest/gtest.h>

#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::Game;

namespace {
int shownIcon(Game& g) {
  int shown = -1;
  for (int i = 0; i < 3; ++i)
    if (g.activeSelf("PromoIcon" + std::to_string(i))) {
      if (shown != -1) return -2;  // more than one
      shown = i;
    }
  return shown;
}
}  // namespace

TEST(ControllingCrossPromotionIconTest, CyclesTheThreeIconsAtThreeSecondsEach) {
  Game g;
  g.bootMenu();
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(shownIcon(g));
    g.advance(3.0);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(ControllingCrossPromotionIconTest, StartsAgainFromTheFirstIconWhenShownAgain) {
  Game g;
  g.bootMenu();
  g.advance(4.0);
  ASSERT_EQ(shownIcon(g), 1);
  g.press("MenuPlayBtn");  // the main panel goes, and the icons with it
  g.advance(5.0);
  g.press("ModeBackBtn");
  EXPECT_EQ(shownIcon(g), 0);
  g.advance(2.9);
  EXPECT_EQ(shownIcon(g), 0);
  g.advance(0.2);
  EXPECT_EQ(shownIcon(g), 1);
}

TEST(ControllingCrossPromotionIconTest, TheCycleStandsStillWhileTimeDoes) {
  Game g;
  g.bootMenu();
  g.world().time().timeScale = 0.0;
  g.advance(7.0);
  EXPECT_EQ(shownIcon(g), 0);
}

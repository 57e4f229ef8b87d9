// The tutorial marks itself shown at its scene start; its steps run only when asked.
#include <gtest/gtest.h>

#include "game/frontend/TutorialHandler.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::Game;

// Boots to the menu, where the handler's scene start has already stored the shown mark and hidden
// its overlay, and then drives the steps by hand. ShowTutorial stops game time and shows the first
// text with its hint; the next button moves on, and after the last step it closes the overlay and
// lets time run again.
TEST(TutorialHandlerTest, ItsSceneStartMarksTheTutorialShownAndHidesTheOverlay) {
  Game g;
  g.bootMenu();
  EXPECT_EQ(g.setting("tutoshow"), 1);
  EXPECT_FALSE(g.activeSelf("TutorialOverlay"));
  EXPECT_EQ(g.world().time().timeScale, 1.0);
  g.advance(2.0);
  EXPECT_FALSE(g.activeSelf("TutorialOverlay")) << "the step sequence never starts by itself";
  EXPECT_FALSE(g.activeSelf("TutorialHint0"));
}

TEST(TutorialHandlerTest, TheStepsShowOneTextAndObjectAtATimeThenCloseTheOverlay) {
  Game g;
  g.bootMenu();
  // The scene start has hidden the overlay, so it is switched on again before the steps are asked
  // for.
  g.object("TutorialOverlay").setActive(true);
  auto* tutorial = g.object("TutorialOverlay").getComponent<game::TutorialHandler>();
  tutorial->ShowTutorial();
  EXPECT_EQ(g.world().time().timeScale, 0.0);
  EXPECT_EQ(g.text("TutorialText"), tutorial->textToShow[0]);
  EXPECT_TRUE(g.activeSelf("TutorialHint0"));
  EXPECT_FALSE(g.activeSelf("TutorialHint1"));
  g.press("TutorialNextBtn");
  EXPECT_EQ(g.text("TutorialText"), tutorial->textToShow[1]);
  EXPECT_FALSE(g.activeSelf("TutorialHint0"));
  EXPECT_TRUE(g.activeSelf("TutorialHint1"));
  g.press("TutorialNextBtn");
  EXPECT_FALSE(g.activeSelf("TutorialOverlay"));
  EXPECT_FALSE(g.activeSelf("TutorialHint1"));
  EXPECT_EQ(g.world().time().timeScale, 1.0);
  EXPECT_EQ(g.setting("tutoshow"), 1);
}

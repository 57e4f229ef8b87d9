// The privacy dialogue appears until its first answer and never again.
#include <gtest/gtest.h>

#include "engine/platform/LinkOpener.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::Game;

// Gives each of the three answers on its own fresh store, then loads the menu scene again in the
// same Game to prove that the stored policyshow marker, not the closed panel, keeps the dialogue
// away.
TEST(PrivacyPolicyTest, EveryAnswerClosesTheDialogueForGood) {
  for (const char* answer : {"PolicyNoBtn", "PolicyYesBtn", "PolicyReadBtn"}) {
    Game g;
    g.bootMenu();
    ASSERT_TRUE(g.active("PrivacyPolicyDialogue")) << "a fresh store shows it";
    g.press(answer);
    EXPECT_FALSE(g.active("PrivacyPolicyDialogue")) << answer;
    EXPECT_EQ(g.setting("policyshow"), 1) << answer;
    // The next start of its scene.
    ASSERT_TRUE(g.world().loadSceneNow("MainMenu"));
    g.frames(1);
    EXPECT_FALSE(g.active("PrivacyPolicyDialogue")) << answer;
  }
}

TEST(PrivacyPolicyTest, ReadingThePolicyOpensItsPage) {
  Game g;
  g.bootMenu();
  g.press("PolicyReadBtn");
  // Comparing the whole list also proves that the page opens exactly once.
  EXPECT_EQ(g.host().links().opened(), (std::vector<std::string>{"https://aerotrack.example/privacy"}));
}

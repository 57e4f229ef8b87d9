// Links of the front end: the back key, the promotion links and the main menu's link buttons.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/LinkOpener.h"
#include "game/foundation/AppLinks.h"
#include "game/frontend/GAMES_LINKS.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::Game;

namespace {
// The key is down for one frame and up for the next, so pressing the same key twice gives two
// separate presses instead of one long hold.
void pressKey(Game& g, const std::string& key) {
  g.world().input().pressKey(key);
  g.frames(1);
  g.world().input().releaseKey(key);
  g.frames(1);
}
// Gives the newest opened link, or an empty string when none was opened.
std::string lastLink(Game& g) {
  const auto& opened = g.host().links().opened();
  return opened.empty() ? "" : opened.back();
}
}  // namespace

TEST(GamesLinksTest, TheBackKeyShowsTheExitDialogueAndKeepsItShown) {
  Game g;
  g.bootMenu();
  pressKey(g, "Escape");
  EXPECT_TRUE(g.active("ExitPanel"));
  // Another Escape does not toggle the dialogue away, and Return does not close it either.
  pressKey(g, "Escape");
  EXPECT_TRUE(g.active("ExitPanel"));
  pressKey(g, "Return");
  EXPECT_TRUE(g.active("ExitPanel"));
}

TEST(GamesLinksTest, EachGameOpensItsPromotedTitle) {
  Game g;
  g.bootMenu();
  auto* links = g.world().findObjectOfType<game::GAMES_LINKS>();
  ASSERT_NE(links, nullptr);
  const auto* config = g.world().service<engine::AppConfig>();
  // The operations are called through member pointers, without going through buttons, and each is
  // paired with the number of the title it must open.
  const std::pair<void (game::GAMES_LINKS::*)(), int> games[] = {{&game::GAMES_LINKS::Game1, 1},
                                                                 {&game::GAMES_LINKS::Game2, 2},
                                                                 {&game::GAMES_LINKS::Game3, 3},
                                                                 {&game::GAMES_LINKS::Game4, 4}};
  for (const auto& [op, title] : games) {
    (links->*op)();
    EXPECT_EQ(lastLink(g), config->text(game::AppLinks::promoted(title))) << title;
    // If nothing was opened and the settings text were empty too, the comparison above would still
    // hold; this check rules that out.
    EXPECT_FALSE(lastLink(g).empty()) << title;
  }
}

TEST(GamesLinksTest, TheMenuLinkButtonsOpenTheirPages) {
  Game g;
  g.bootMenu();
  g.press("PolicyNoBtn");
  const auto* config = g.world().service<engine::AppConfig>();
  // Each button is paired with the settings path of its link. Icons count from 0 and titles from
  // 1, so PromoIcon0 leads to game1.
  const std::pair<const char*, std::string> buttons[] = {
      {"FBBtn", "links/socialPage"}, {"MoreGamesBtn", "links/moreGames"}, {"PromoIcon0", "links/promoted/game1"}};
  for (const auto& [button, path] : buttons) {
    g.press(button);
    EXPECT_EQ(lastLink(g), config->text(path)) << button;
  }
  // The PromoBtn buttons are pressed with the exit dialogue open, and their numbers match the
  // title numbers directly.
  g.press("ExitBtn");
  for (int i = 1; i <= 3; ++i) {
    g.press("PromoBtn" + std::to_string(i));
    EXPECT_EQ(lastLink(g), config->text(game::AppLinks::promoted(i))) << i;
  }
}

TEST(GamesLinksTest, ThePrivacyButtonShowsTheLoadingPictureThenOpensThePage) {
  Game g;
  g.bootMenu();
  g.press("PolicyNoBtn");
  g.advance(0.5);  // the menu's own loading picture is gone
  g.press("PrivacyBtn");
  EXPECT_TRUE(g.active("LoadingPanel"));
  // The page must not open at the press itself: the picture comes first and the link follows
  // within 0.2 s.
  EXPECT_TRUE(g.host().links().opened().empty());
  g.advance(0.2);
  EXPECT_EQ(lastLink(g), "https://aerotrack.example/privacy");
  g.advance(2.6);
  // By now 0.2 + 2.6 = 2.8 s have passed since the press and the picture still stands; at 3.0 s it
  // is gone.
  EXPECT_TRUE(g.active("LoadingPanel"));
  g.advance(0.2);
  EXPECT_FALSE(g.active("LoadingPanel"));
}

TEST(GamesLinksTest, AMissingOrForbiddenLinkOpensNothingAndSaysSo) {
  // A bare world with just the link opener and the settings is enough here, because AppLinks::open
  // takes the world as its argument. The test keeps its own pointer to the opener to read the list
  // of opened links afterwards.
  engine::World world{engine::WorldConfig{"", 1}};
  engine::Log::setup("", false);
  auto opener = std::make_shared<engine::LinkOpener>(false);
  world.setService(opener);
  world.setService(std::make_shared<engine::AppConfig>(
      nlohmann::json{{"links", {{"privacyPolicy", "file:///etc/passwd"}, {"socialPage", "javascript:alert(1)"}}}}));
  // The first two links are present but use the file and javascript schemes, while the third is
  // absent from the settings. All three return false, and the log tells a missing link from a
  // refused one.
  EXPECT_FALSE(game::AppLinks::open(world, game::AppLinks::privacyPolicy));
  EXPECT_FALSE(game::AppLinks::open(world, game::AppLinks::socialPage));
  EXPECT_FALSE(game::AppLinks::open(world, game::AppLinks::moreGames));
  EXPECT_TRUE(opener->opened().empty());
  EXPECT_TRUE(engine::Log::contains("Links: no \"links/moreGames\" in the application settings"));
  EXPECT_TRUE(engine::Log::contains("Links: file:///etc/passwd was not opened"));
}

// The lobby's own rules against a real room server: names that are refused are marked in red and
// change nothing else, and a room nobody joins is closed before the single-player race starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/MultiplayerControllerMenu.h"
#include "support/RoomTestServer.h"
#include "tests/game/multiplayer/OnlineTestHost.h"

namespace {

using engine::GameObject;
using online_test::RacePlayer;
using online_test::runUntil;

game::MultiplayerControllerMenu* menuOf(RacePlayer& p) {
  return p.world().findObjectOfType<game::MultiplayerControllerMenu>();
}

bool active(RacePlayer& p, const std::string& name) {
  GameObject* o = p.world().findAnywhere(name);
  return o && o->activeInHierarchy();
}

// Opens the lobby and waits for its name step (shown 3 s after the lobby is joined).
bool openLobby(RacePlayer& p) {
  if (!p.press("MenuPlayBtn") || !p.press("MultiplayerBtn")) return false;
  return runUntil(
      {&p}, [&] { return active(p, "NameStep"); }, 10);
}

void type(RacePlayer& p, const std::string& field, const std::string& text) {
  GameObject* o = p.world().findAnywhere(field);
  ASSERT_NE(o, nullptr) << field;
  o->getComponent<engine::InputField>()->typeText(text);
}

struct Marking {
  glm::vec4 fill, text;
};
Marking markingOf(RacePlayer& p, const std::string& field) {
  GameObject* o = p.world().findAnywhere(field);
  auto* fill = o ? o->getComponent<engine::Image>() : nullptr;
  auto* text = o ? o->getComponent<engine::Text>() : nullptr;
  return {fill ? fill->color : glm::vec4(-1.0f), text ? text->color : glm::vec4(-1.0f)};
}

bool isRed(const glm::vec4& c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f && c.a > 0.9f; }
bool isWhite(const glm::vec4& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }

}  // namespace

TEST(LobbyRules, ARefusedNameIsMarkedRedAndChangesNothingElse) {
  testsupport::RoomTestServer server(online_test::serverOptions());
  ASSERT_TRUE(server.started());
  RacePlayer p(server.address().port, 0, true);
  ASSERT_TRUE(openLobby(p));
  const Marking plainName = markingOf(p, "PlayerNameForPlayer");
  ASSERT_FALSE(isRed(plainName.fill)) << "the field does not start red";

  // The player name: the placeholder text and an empty field are refused.
  for (const std::string refused : {"Player Name", ""}) {
    SCOPED_TRACE("player name \"" + refused + "\"");
    type(p, "PlayerNameForPlayer", refused);
    ASSERT_TRUE(p.press("SetNameBtn"));
    p.frame();
    const Marking m = markingOf(p, "PlayerNameForPlayer");
    EXPECT_TRUE(isRed(m.fill));
    EXPECT_TRUE(isWhite(m.text));
    EXPECT_TRUE(active(p, "SetNameBtn"));
    EXPECT_FALSE(active(p, "RoomStep"));
    EXPECT_FALSE(active(p, "JoinRandomBtn"));
  }
  type(p, "PlayerNameForPlayer", "Ann");
  ASSERT_TRUE(p.press("SetNameBtn"));
  p.frame();
  ASSERT_TRUE(active(p, "RoomStep"));
  ASSERT_FALSE(isRed(markingOf(p, "RoomNameForPlaying").fill));

  // The room name: the same two are refused, and no room is asked for.
  for (const std::string refused : {"Room Name", ""}) {
    SCOPED_TRACE("room name \"" + refused + "\"");
    type(p, "RoomNameForPlaying", refused);
    ASSERT_TRUE(p.press("CreateRoomBtn"));
    runUntil(
        {&p}, [] { return false; }, 0.3);
    const Marking m = markingOf(p, "RoomNameForPlaying");
    EXPECT_TRUE(isRed(m.fill));
    EXPECT_TRUE(isWhite(m.text));
    EXPECT_FALSE(p.net().inRoom());
    EXPECT_FALSE(menuOf(p)->WaitBool) << "the opponent timer does not start";
    EXPECT_FALSE(active(p, "RoomStatusText"));
    EXPECT_TRUE(active(p, "RoomListPanel"));
    EXPECT_TRUE(active(p, "CreateRoomBtn"));
  }
  // Any other text makes the room.
  type(p, "RoomNameForPlaying", "Room Names");
  ASSERT_TRUE(p.press("CreateRoomBtn"));
  EXPECT_TRUE(runUntil(
      {&p}, [&] { return p.net().inRoom(); }, 5));
  EXPECT_TRUE(menuOf(p)->WaitBool);
}

TEST(LobbyRules, ARoomNobodyJoinsIsClosedAndRaceLevelSixStarts) {
  testsupport::RoomTestServer server(online_test::serverOptions());
  ASSERT_TRUE(server.started());
  RacePlayer p(server.address().port, 0, true);
  ASSERT_TRUE(openLobby(p));
  type(p, "PlayerNameForPlayer", "Ann");
  ASSERT_TRUE(p.press("SetNameBtn"));
  menuOf(p)->timer = 2.0f;  // the scene's wait, shortened
  type(p, "RoomNameForPlaying", "Lonely");
  ASSERT_TRUE(p.press("CreateRoomBtn"));
  const double waitFrom = p.world().time().time;
  ASSERT_TRUE(runUntil(
      {&p}, [&] { return p.net().inRoom(); }, 5));

  // Another player sees the room while it waits...
  testsupport::WireClient other;
  ASSERT_TRUE(other.connect(server.address(), "aerotrack-1"));
  auto listed = [](const std::string& name) {
    return [name](const engine::net::RoomList& l) {
      for (const auto& r : l.rooms)
        if (r.name == name) return true;
      return false;
    };
  };
  ASSERT_TRUE(other.waitFor<engine::net::RoomList>(3.0, listed("Lonely")));

  // ...and not once the wait is over, on the game's own time: the room is closed, and level 6 is
  // on its way.
  ASSERT_TRUE(runUntil(
      {&p}, [&] { return !menuOf(p)->WaitBool; }, 60));
  EXPECT_NEAR(p.world().time().time - waitFrom, 2.0, 2.5 / 60.0);
  EXPECT_EQ(p.setting("CurrentLevel"), 6);
  EXPECT_TRUE(p.sent("race6_load"));
  runUntil(
      {&p}, [] { return false; }, 0.3);
  other.conn.send(engine::net::JoinRoom{"Lonely"});
  auto refused = other.waitFor<engine::net::JoinFailed>();
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->reason.find("closed"), std::string::npos) << refused->reason;
  other.conn.send(engine::net::ListRooms{});
  auto after = other.waitFor<engine::net::RoomList>();
  ASSERT_TRUE(after);
  EXPECT_FALSE(listed("Lonely")(*after));
  EXPECT_TRUE(runUntil(
      {&p}, [&] { return p.scene() == "SecondMode"; }, 10));
}

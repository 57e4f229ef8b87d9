// The lobby's room list against a real room server: counts, a full room, and a refresh that
// replaces every old entry.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/MultiplayerControllerMenu.h"
#include "support/RoomTestServer.h"
#include "tests/game/multiplayer/OnlineTestHost.h"

namespace {

using engine::GameObject;
using online_test::RacePlayer;

std::string textOf(GameObject* o) {
  auto* t = o ? o->getComponentInChildren<engine::Text>(true) : nullptr;
  return t ? t->text : "<none>";
}

// Other players of the server, bare wire clients: one room of two and one of one.
struct Rooms {
  testsupport::WireClient a, b, c;
  bool open(const engine::net::ServerAddress& at) {
    for (auto* w : {&a, &b, &c})
      if (!w->connect(at, "aerotrack-1") || !w->waitFor<engine::net::JoinedLobby>()) return false;
    a.conn.send(engine::net::CreateRoom{"Duel", 2});
    if (!a.waitFor<engine::net::JoinedRoom>()) return false;
    b.conn.send(engine::net::JoinRoom{"Duel"});
    c.conn.send(engine::net::CreateRoom{"Solo", 2});
    return b.waitFor<engine::net::JoinedRoom>() && c.waitFor<engine::net::JoinedRoom>();
  }
};

}  // namespace

TEST(RoomList, CountsAFullRoomAndARefreshThatReplacesEveryEntry) {
  testsupport::RoomTestServer server(online_test::serverOptions());
  ASSERT_TRUE(server.started());
  RacePlayer viewer(server.address().port, 0);
  auto menu = [&] { return viewer.world().findObjectOfType<game::MultiplayerControllerMenu>(); };
  ASSERT_TRUE(viewer.press("MenuPlayBtn"));
  ASSERT_TRUE(viewer.press("MultiplayerBtn"));
  ASSERT_TRUE(online_test::runUntil(
      {&viewer}, [&] { return viewer.net().state() == engine::NetworkClient::State::InLobby; }, 10));
  // The list shows once the lobby's buttons are up (3 s after joining the lobby).
  ASSERT_TRUE(online_test::runUntil(
      {&viewer}, [&] { return menu() && menu()->Server_Contents->activeInHierarchy(); }, 6));
  Rooms others;
  ASSERT_TRUE(others.open(server.address()));

  GameObject* contents = menu()->Server_Contents.get();
  ASSERT_NE(contents, nullptr);
  auto listed = [&](std::size_t n) { return viewer.net().roomList().size() == n && contents->children().size() == n; };
  // Asks for the list (again each second, at most five times) until it shows n rooms.
  auto refresh = [&](std::size_t n) {
    for (int tries = 0; tries < 5; ++tries) {
      menu()->Checking_Room_List();
      if (online_test::runUntil(
              {&viewer}, [&] { return listed(n); }, 1.0))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(refresh(2));
  ASSERT_TRUE(refresh(2)) << "a second refresh leaves two entries, not four";
  // The list comes in the server's order: "Duel" (full), then "Solo".
  GameObject* duel = contents->child(0);
  GameObject* solo = contents->child(1);
  EXPECT_EQ(textOf(duel->child(0)), "Duel");
  EXPECT_EQ(textOf(duel->child(1)), "2/2");
  EXPECT_EQ(textOf(duel->child(2)), "Full");
  EXPECT_FALSE(duel->child(2)->getComponent<engine::Button>()->interactable);
  EXPECT_EQ(textOf(solo->child(0)), "Solo");
  EXPECT_EQ(textOf(solo->child(1)), "1/2");
  EXPECT_EQ(textOf(solo->child(2)), "JOIN");
  EXPECT_TRUE(solo->child(2)->getComponent<engine::Button>()->interactable);

  // The lone player goes: the next refresh shows the full room only.
  others.c.conn.close();
  others.a.settle(0.3);
  ASSERT_TRUE(refresh(1));
  EXPECT_EQ(textOf(contents->child(0)->child(0)), "Duel");
}

// Pictures of the online race: the lobby's waiting room and room list, and both players' screens
// in the middle of a race, each showing the other's car. Two games in one process meet through a
// room server on loopback; one window draws whichever game is being pictured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/aerotrack/Autopilot.h"
#include "engine/render/gl/SceneView.h"
#include "engine/ui/InputField.h"
#include "engine/window/GameWindow.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "support/RoomTestServer.h"
#include "support/TempDir.h"
#include "tests/game/multiplayer/OnlineTestHost.h"
#include "tests/support/LaunchValues.h"
#include "tests/support/TestWindow.h"

namespace {

using engine::GameObject;
using online_test::RacePlayer;
using online_test::runUntil;

class OnlineScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::startALaterLaunch();
    testing_support::openTestWindow(window_, 960, 540);
  }
  void TearDown() override {
    master_.reset();  // the worlds go before the window whose GL objects drew them
    guest_.reset();
    window_.reset();
  }

  // A few frames of one game drawn, then its picture; the other game keeps running meanwhile.
  void shoot(RacePlayer& p, const std::string& name) {
    for (int i = 0; i < 3; ++i) {
      frameBoth();
      window_->draw(p.world());
    }
    const std::filesystem::path file = dir_.path() / (name + ".png");
    std::string why;
    EXPECT_TRUE(window_->saveScreenshot(file, &why)) << why;
    testing_support::keepShot(file);
  }
  void frameBoth() {
    master_->frame();
    guest_->frame();
  }
  // Where a world point lands on the last picture: inside the frame and in front of the camera.
  bool onScreen(const glm::vec3& p) {
    const glm::vec4 c = window_->lastView().viewProjection * glm::vec4(p, 1.0f);
    return c.w > 0.0f && std::abs(c.x / c.w) < 1.0f && std::abs(c.y / c.w) < 1.0f;
  }
  void type(RacePlayer& p, const std::string& field, const std::string& text) {
    GameObject* o = p.world().findAnywhere(field);
    ASSERT_NE(o, nullptr) << field;
    o->getComponent<engine::InputField>()->typeText(text);
  }
  void openLobby(RacePlayer& p, const std::string& name) {
    ASSERT_TRUE(p.press("MenuPlayBtn"));
    ASSERT_TRUE(p.press("MultiplayerBtn"));
    ASSERT_TRUE(runUntil(
        {master_.get(), guest_.get()},
        [&] {
          GameObject* step = p.world().findAnywhere("NameStep");
          return step && step->activeInHierarchy();
        },
        10));
    type(p, "PlayerNameForPlayer", name);
    ASSERT_TRUE(p.press("SetNameBtn"));
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<RacePlayer> master_, guest_;
};

}  // namespace

TEST_F(OnlineScreenshotTest, TheLobbyAndBothScreensMidRace) {
  testsupport::RoomTestServer server(online_test::serverOptions());
  ASSERT_TRUE(server.started());
  master_ = std::make_unique<RacePlayer>(server.address().port, 6, true);
  guest_ = std::make_unique<RacePlayer>(server.address().port, 9, true);
  RacePlayer& master = *master_;
  RacePlayer& guest = *guest_;
  openLobby(master, "Ann");
  openLobby(guest, "Bo");
  type(master, "RoomNameForPlaying", "Duel");
  ASSERT_TRUE(master.press("CreateRoomBtn"));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.net().inRoom(); }, 10));
  runUntil(
      {&master, &guest}, [] { return false; }, 0.5);
  shoot(master, "12_online_waiting_room");
  ASSERT_TRUE(guest.press("RefreshBtn"));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return guest.world().findAnywhere("Server_Info_Panel"); }, 5));
  shoot(guest, "13_online_room_list");
  ASSERT_TRUE(guest.press("Server_Info_Panel/JoinBtn"));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.manager() && guest.manager() && master.otherCar() && guest.otherCar(); },
      20));
  // The master drives off first; the guest follows a little later, so it sees the master's car
  // ahead and the master sees the guest's in its rear view.
  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(master.world(), true, &why)) << why;
  runUntil(
      {&master, &guest}, [] { return false; }, 0.6);
  ASSERT_TRUE(aerotrack::Autopilot::set(guest.world(), true, &why)) << why;
  runUntil(
      {&master, &guest}, [] { return false; }, 7.0);  // the countdown is over
  shoot(guest, "14_online_guest_mid_race");
  EXPECT_TRUE(onScreen(guest.otherCar()->transform().position())) << "the guest's screen shows the master's car";
  ASSERT_TRUE(master.press("BackCamBtn"));
  shoot(master, "15_online_master_rear_view");
  EXPECT_TRUE(onScreen(master.otherCar()->transform().position())) << "the master's rear view shows the guest's car";
  ASSERT_TRUE(master.press("FrontCamBtn"));
}

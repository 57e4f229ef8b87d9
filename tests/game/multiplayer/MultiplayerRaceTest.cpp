// The online race between two games in one process and a room server on loopback: spawn points,
// the countdown, the finish on both screens, a player leaving, pausing, a player without a car,
// the driving bot and a lossy link.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "engine/audio/EngineNote.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/NetworkClient.h"
#include "engine/platform/NetworkView.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/multiplayer/MultiPlayerRaceScript.h"
#include "game/multiplayer/MultiplayerManager.h"
#include "game/presentation/SpeedometerDisplay.h"
#include "support/LossyUdpProxy.h"
#include "support/RoomTestServer.h"
#include "tests/game/multiplayer/OnlineTestHost.h"

namespace {

using engine::GameObject;
using game::MultiplayerManager;
using game::MultiPlayerRaceScript;
using online_test::eachSeesTheOther;
using online_test::RacePlayer;
using online_test::runUntil;
using online_test::serverOptions;
using online_test::startRace;

// Drives a car by hand round its path, one point a frame, then over the line.
// (Through references that go null with their scene: the test may go on after the car's screen
// has gone back to the menu.)
class Lap {
 public:
  explicit Lap(GameObject* car) : car_(engine::refTo(car)) {}
  void step() {
    GameObject* car = car_.get();
    auto* script = car ? car->getComponent<MultiPlayerRaceScript>() : nullptr;
    auto* body = car ? car->getComponent<engine::RigidBody>() : nullptr;
    if (!script || !body || script->path.empty()) return;
    GameObject* to = script->lapComplete() ? finish_.get() : script->Target.get();
    if (!to) return;
    body->setVelocity(glm::vec3(0.0f));
    body->teleport(to->transform().position() + glm::vec3(0, 0.5f, 0), to->transform().rotation());
  }
  void over(GameObject* finishLine) { finish_ = engine::refTo(finishLine); }

 private:
  engine::Ref<GameObject> car_;
  engine::Ref<GameObject> finish_;
};

// Moves a root object behind every other root of its scene in the world's order.
void putLastInTheWorld(engine::World& world, GameObject& object) {
  GameObject& holder = world.createObject("holder");
  object.setParent(&holder);
  object.setParent(nullptr);
  world.destroy(&holder);
}

// What one screen's countdown text showed, each change once.
struct Countdown {
  std::vector<std::string> shown;
  void watch(RacePlayer& p) {
    const std::string now = p.msgText();
    if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
  }
};

// When one screen's result came up and when it was next in the menu, in that game's time.
struct ScreenTimes {
  double resultAt = -1.0, menuAt = -1.0;
  void watch(RacePlayer& p) {
    const double now = p.world().time().unscaledTime;
    MultiplayerManager* m = p.manager();
    if (resultAt < 0.0 && m && m->resultShown()) resultAt = now;
    if (resultAt >= 0.0 && menuAt < 0.0 && p.scene() == "MainMenu") menuAt = now;
  }
};

// The panels one screen showed when its result came up.
struct Outcome {
  std::optional<std::pair<bool, bool>> panels;  // You_won, You_Lose
  void watch(RacePlayer& p) {
    MultiplayerManager* m = p.manager();
    if (panels || !m || !m->resultShown()) return;
    panels = std::make_pair(p.showing(m->You_won), p.showing(m->You_Lose));
  }
};

}  // namespace

TEST(MultiplayerRace, CarsAtTheirSpawnPointsOnBothScreensAndOneCountdownOnBoth) {
  testsupport::RoomTestServer server(serverOptions());
  ASSERT_TRUE(server.started());
  RacePlayer master(server.address().port, 0), guest(server.address().port, 5);
  ASSERT_TRUE(startRace(master, guest));
  Countdown onMaster, onGuest;
  auto watch = [&] {
    onMaster.watch(master);
    onGuest.watch(guest);
  };
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.otherCar() && guest.otherCar(); }, 10, watch));
  ASSERT_NE(master.ownCar(), nullptr);
  ASSERT_NE(guest.ownCar(), nullptr);
  // The countdown runs on each game's own time: until both have shown "GO" and hidden it, then
  // two seconds of frames more, in which a second countdown would begin.
  auto over = [](const Countdown& c, RacePlayer& p) {
    return !c.shown.empty() && c.shown.back() == "GO" && p.msgText().empty();
  };
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return over(onMaster, master) && over(onGuest, guest); }, 60, watch));
  int frames = 0;
  runUntil(
      {&master, &guest}, [&] { return frames >= 120; }, 60,
      [&] {
        ++frames;
        watch();
      });
  // Each car where its owner put it, and the other screen shows it there too.
  const float near = 1.5f;
  EXPECT_LT(glm::distance(master.ownCar()->transform().position(), master.spawn(0)), near);
  EXPECT_LT(glm::distance(guest.otherCar()->transform().position(), guest.spawn(0)), near);
  EXPECT_LT(glm::distance(guest.ownCar()->transform().position(), guest.spawn(1)), near);
  EXPECT_LT(glm::distance(master.otherCar()->transform().position(), master.spawn(1)), near);
  EXPECT_EQ(master.ownCar()->name(), "the_cometMultiplayer");
  EXPECT_EQ(master.otherCar()->name(), "the_hound");
  // The other's copy is moved by its states only; the chase camera follows the own car.
  EXPECT_FALSE(master.otherCar()->getComponent<engine::CarController>()->enabled());
  EXPECT_EQ(master.manager()->chaseCamera->target.get(), master.ownCar());
  const std::vector<std::string> once{"3", "2", "1", "GO"};
  auto countdownOf = [](const Countdown& c) {
    std::vector<std::string> steps;
    for (const auto& s : c.shown)
      if (s != "Waiting for new player") steps.push_back(s);
    return steps;
  };
  EXPECT_EQ(countdownOf(onMaster), once);
  EXPECT_EQ(countdownOf(onGuest), once);
  EXPECT_TRUE(master.sent("Multiplayer_start"));
  EXPECT_TRUE(guest.sent("Multiplayer_start"));
  EXPECT_EQ(master.msgText(), "") << "the message goes once the countdown is over";
}

TEST(MultiplayerRace, EachScreensSpeedometerAndEngineNoteFollowItsOwnCarNotTheOthersCopy) {
  testsupport::RoomTestServer server(serverOptions());
  RacePlayer master(server.address().port, 0), guest(server.address().port, 6);
  ASSERT_TRUE(startRace(master, guest));
  ASSERT_TRUE(eachSeesTheOther(master, guest));
  auto shown = [](RacePlayer& p) {
    auto* s = p.world().findObjectOfType<game::SpeedometerDisplay>();
    return s ? s->shownSpeed() : -1;
  };
  auto note = [](RacePlayer& p) { return p.world().service<engine::EngineNote>(); };
  ASSERT_NE(note(master), nullptr);
  // Which "Player" car a screen meets first depends on when the other's copy arrived; here each
  // screen meets the other's copy first, the case a note that takes the first one gets wrong.
  for (RacePlayer* p : {&master, &guest}) {
    putLastInTheWorld(p->world(), *p->ownCar());
    ASSERT_EQ(p->world().findWithTag("Player"), p->otherCar());
  }
  // One car at a time goes 20 m/s (72 km/h) while the other stands: the one that moves shows it
  // on its own screen and is heard there. (The window's sound follows the note once a frame;
  // here the test does.)
  for (RacePlayer* mover : {&master, &guest}) {
    RacePlayer* stander = mover == &master ? &guest : &master;
    SCOPED_TRACE(mover == &master ? "the master's car moves" : "the guest's car moves");
    auto push = [&] {
      const glm::vec3 forward = mover->ownCar()->transform().rotation() * glm::vec3(0, 0, 1);
      mover->ownCar()->getComponent<engine::RigidBody>()->setVelocity(20.0f * forward);
      stander->ownCar()->getComponent<engine::RigidBody>()->setVelocity(glm::vec3(0.0f));
      for (RacePlayer* p : {mover, stander}) note(*p)->follow(p->world());
    };
    // What is checked is each screen's own car, so a count of frames, not of seconds, settles it.
    int frames = 0;
    ASSERT_TRUE(runUntil(
        {&master, &guest}, [&] { return frames >= 30; }, 60,
        [&] {
          ++frames;
          push();
        }));
    EXPECT_NEAR(shown(*mover), 72, 8);
    EXPECT_LE(shown(*stander), 5);
    EXPECT_NEAR(note(*mover)->followedSpeed(), 20.0f, 4.0f);
    EXPECT_LT(note(*stander)->followedSpeed(), 3.0f) << "the stander hears its own car, not the other's copy";
  }
}

TEST(MultiplayerRace, FirstOverTheLineWinsOnBothScreensAndBothReturnDisconnected) {
  testsupport::RoomTestServer server(serverOptions());
  RacePlayer master(server.address().port, 0), guest(server.address().port, 0);
  ASSERT_TRUE(startRace(master, guest));
  ASSERT_TRUE(eachSeesTheOther(master, guest));
  GameObject* line = master.world().findWithTag("finish");
  ASSERT_NE(line, nullptr);
  // Backwards over the line from the grid is no finish: the lap is not done.
  if (auto* body = master.ownCar()->getComponent<engine::RigidBody>())
    body->teleport(line->transform().position() + glm::vec3(0, 0.5f, 0), line->transform().rotation());
  runUntil(
      {&master, &guest}, [] { return false; }, 0.5);
  EXPECT_FALSE(master.manager()->resultShown());
  EXPECT_FALSE(guest.manager()->resultShown());

  Lap lap(guest.ownCar());
  lap.over(guest.world().findWithTag("finish"));
  // When each screen's result came up and when it was in the menu, on that game's own clock.
  ScreenTimes onMaster, onGuest;
  auto watch = [&] {
    onMaster.watch(master);
    onGuest.watch(guest);
  };
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return guest.manager()->resultShown() && master.manager()->resultShown(); }, 20,
      [&] {
        lap.step();
        watch();
      }));
  EXPECT_TRUE(guest.showing(guest.manager()->You_won));
  EXPECT_FALSE(guest.showing(guest.manager()->You_Lose));
  EXPECT_TRUE(master.showing(master.manager()->You_Lose));
  EXPECT_FALSE(master.showing(master.manager()->You_won));
  EXPECT_FALSE(guest.showing(guest.manager()->finishline));
  EXPECT_FALSE(guest.ownCar()->getComponent<engine::CarController>()->drivingEnabled());
  // The result stays 3 s, then both are in the menu with the client disconnected. (The screen
  // that heard of the finish a little later goes with the other's leave, a little sooner.)
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.scene() == "MainMenu" && guest.scene() == "MainMenu"; }, 60, watch));
  const double frame = 1.0 / 60.0;
  EXPECT_GE(onGuest.menuAt - onGuest.resultAt, 3.0 - 1e-6);
  EXPECT_LE(onGuest.menuAt - onGuest.resultAt, 3.0 + 4 * frame);
  EXPECT_GE(onMaster.menuAt - onMaster.resultAt, 2.0);
  EXPECT_LE(onMaster.menuAt - onMaster.resultAt, 3.0 + 4 * frame);
  EXPECT_EQ(master.net().state(), engine::NetworkClient::State::Disconnected);
  EXPECT_EQ(guest.net().state(), engine::NetworkClient::State::Disconnected);
  EXPECT_TRUE(master.sent("Multiplayer_End"));
  EXPECT_TRUE(guest.sent("Multiplayer_End"));
}

TEST(MultiplayerRace, APlayerWhoQuitsSendsTheOtherToTheMenuWithinAFrame) {
  testsupport::RoomTestServer server(serverOptions());
  RacePlayer master(server.address().port, 0);
  auto guest = std::make_unique<RacePlayer>(server.address().port, 4);
  ASSERT_TRUE(startRace(master, *guest));
  ASSERT_TRUE(runUntil(
      {&master, guest.get()}, [&] { return master.otherCar() != nullptr; }, 10));
  guest.reset();  // the game quits: its client closes the link
  bool sawTheList = false;
  for (int frames = 0; frames < 600 && !sawTheList; ++frames) {
    master.frame();
    if (master.net().playerCount() <= 1) {
      sawTheList = true;
      EXPECT_EQ(master.scene(), "MainMenu") << "in the frame in which the room's list shrank";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  ASSERT_TRUE(sawTheList);
  // That way out sends no end event and keeps the connection.
  EXPECT_FALSE(master.sent("Multiplayer_End"));
  EXPECT_TRUE(master.net().isConnected());
}

TEST(MultiplayerRace, PausingOneClientLeavesTheOtherRacing) {
  testsupport::RoomTestServer server(serverOptions());
  RacePlayer master(server.address().port, 6), guest(server.address().port, 7);
  ASSERT_TRUE(startRace(master, guest));
  ASSERT_TRUE(eachSeesTheOther(master, guest));
  guest.manager()->PausingGame();
  EXPECT_EQ(guest.world().time().timeScale, 0.0);
  EXPECT_TRUE(guest.showing(guest.manager()->Pausepanel));
  EXPECT_EQ(master.world().time().timeScale, 1.0);
  // The master races on: its car goes round, and the paused screen still sees it move.
  const glm::vec3 before = guest.otherCar()->transform().position();
  Lap lap(master.ownCar());
  lap.over(master.world().findWithTag("finish"));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.manager()->resultShown(); }, 20, [&] { lap.step(); }));
  EXPECT_GT(glm::distance(guest.otherCar()->transform().position(), before), 5.0f);
  EXPECT_TRUE(master.showing(master.manager()->You_won));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return guest.manager() && guest.manager()->resultShown(); }, 5));
  EXPECT_TRUE(guest.showing(guest.manager()->You_Lose));
  // The paused client's own 3 s stand still; the other's leaving takes it to the menu.
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.scene() == "MainMenu" && guest.scene() == "MainMenu"; }, 8));
  EXPECT_EQ(guest.net().state(), engine::NetworkClient::State::Disconnected);
  EXPECT_EQ(guest.world().time().timeScale, 1.0);
}

TEST(MultiplayerRace, VehicleTwoRacesWithoutACarAndTheBotDrivesOnlyTheOwnCar) {
  testsupport::RoomTestServer server(serverOptions());
  RacePlayer master(server.address().port, 0), guest(server.address().port, 2);
  ASSERT_TRUE(startRace(master, guest));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return guest.otherCar() != nullptr; }, 10));
  runUntil(
      {&master, &guest}, [] { return false; }, 1.0);
  EXPECT_EQ(guest.ownCar(), nullptr);
  EXPECT_EQ(master.otherCar(), nullptr) << "nothing was made for the player without a car";
  // The bot will not take the other player's copy; on the master it takes the own car.
  std::string why;
  EXPECT_FALSE(aerotrack::Autopilot::set(guest.world(), true, &why));
  EXPECT_EQ(guest.otherCar()->getComponent<engine::DrivingBot>(), nullptr);
  EXPECT_TRUE(aerotrack::Autopilot::set(master.world(), true, &why)) << why;
  auto* bot = master.ownCar()->getComponent<engine::DrivingBot>();
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(bot->enabled());
  // The countdown still starts: the guest announced itself without a car.
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return guest.msgText() == "2"; }, 6));
}

TEST(MultiplayerRace, ALossyLinkStillStartsOnceAndBothAgreeOnTheWinner) {
  testsupport::RoomTestServer server(serverOptions());
  testsupport::LossyUdpProxy::Faults faults;  // 20% loss, 100 ms, 4% reordered
  testsupport::LossyUdpProxy shimA(server.address().port, faults, 21), shimB(server.address().port, faults, 22);
  RacePlayer master(shimA.port(), 0), guest(shimB.port(), 8);
  const online_test::RaceLog log;
  auto report = [&] { return log.report({{"master", &master}, {"guest", &guest}}); };
  ASSERT_TRUE(startRace(master, guest)) << report();
  ASSERT_TRUE(eachSeesTheOther(master, guest, 15)) << report();
  Countdown onMaster, onGuest;
  Outcome masterResult, guestResult;
  // On a lossy link one screen can hear of the finish seconds after the other, together with
  // the other's leaving: then it decides its result and goes to the menu in the same frame, and
  // what it decided is seen in the log only.
  auto decided = [&](RacePlayer& p) {
    return log.linesWith("MultiplayerManager: player " + std::to_string(p.net().localActor()) + ": You_");
  };
  const std::uint16_t masterId = master.net().localActor(), guestId = guest.net().localActor();
  Lap lap(master.ownCar());
  bool driving = false;
  lap.over(master.world().findWithTag("finish"));
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return !decided(master).empty() && !decided(guest).empty(); }, 60,
      [&] {
        onMaster.watch(master);
        onGuest.watch(guest);
        masterResult.watch(master);
        guestResult.watch(guest);
        driving = driving || onMaster.shown.size() > 3;  // the master goes once the countdown runs
        if (driving) lap.step();
      }))
      << report();
  ASSERT_TRUE(runUntil(
      {&master, &guest}, [&] { return master.scene() == "MainMenu" && guest.scene() == "MainMenu"; }, 10))
      << report();
  auto only = [&](std::uint16_t id, const char* result) {
    const auto lines = log.linesWith("MultiplayerManager: player " + std::to_string(id) + ": You_");
    return lines.size() == 1 && lines[0].find(result) != std::string::npos;
  };
  EXPECT_TRUE(only(masterId, "You_won")) << report();
  EXPECT_TRUE(only(guestId, "You_Lose")) << report();
  // The master, whose own report it is, shows its panel for the whole 3 s.
  EXPECT_EQ(masterResult.panels, std::make_pair(true, false));
  if (guestResult.panels) {
    EXPECT_EQ(guestResult.panels, std::make_pair(false, true));
  }
  EXPECT_EQ(master.net().state(), engine::NetworkClient::State::Disconnected);
  EXPECT_EQ(guest.net().state(), engine::NetworkClient::State::Disconnected);
  auto starts = [](const Countdown& c) { return std::count(c.shown.begin(), c.shown.end(), "3"); };
  EXPECT_EQ(starts(onMaster), 1);
  EXPECT_EQ(starts(onGuest), 1);
  EXPECT_GT(shimA.lost() + shimB.lost(), 0u) << "the relays did lose datagrams";
  EXPECT_GT(shimA.heldBack() + shimB.heldBack(), 0u) << "and let later ones overtake some";
}

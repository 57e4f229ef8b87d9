// Games of the online race in one process: each on the real content, with its network client
// pointed at a room server on loopback, and frames of all of them at about 60 a second.
#pragma once
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/MultiPlayerRaceScript.h"
#include "game/multiplayer/MultiplayerManager.h"
#include "support/RoomTestServer.h"

namespace online_test {

using engine::GameObject;
using game::MultiplayerManager;
using game::MultiPlayerRaceScript;

inline rooms::ServerOptions serverOptions() {
  rooms::ServerOptions o = testsupport::RoomTestServer::defaults();
  o.label = "aerotrack-1";  // the game's own label, from content/app.json
  return o;
}

// One game on the real content, talking to the server (or to a lossy relay in front of it).
class RacePlayer {
 public:
  // Without ads no full-screen interstitial covers a picture.
  RacePlayer(std::uint16_t port, int vehicle, bool noAds = false) : host_(options(port, noAds)) {
    host_.settings().setInt("SelectedVehicle", vehicle);
    host_.settings().setInt("policyshow", 1);  // the first-run privacy question was answered
    std::string err;
    EXPECT_TRUE(host_.bootInto("MainMenu", &err)) << err;
  }

  engine::World& world() { return host_.world(); }
  engine::NetworkClient& net() { return *world().service<engine::NetworkClient>(); }
  void frame() { host_.frame(1.0 / 60.0); }
  std::string scene() { return world().activeScene() ? world().activeScene()->name() : ""; }
  bool sent(const std::string& event) { return host_.analytics().wasSent(event); }
  int setting(const std::string& key) { return host_.settings().getInt(key); }
  MultiplayerManager* manager() { return world().findObjectOfType<MultiplayerManager>(); }
  GameObject* ownCar() {
    MultiplayerManager* m = manager();
    return m ? m->Player.get() : nullptr;
  }
  // The other player's copy: the car whose view is not ours.
  GameObject* otherCar() {
    for (auto* s : world().findObjectsOfType<MultiPlayerRaceScript>())
      if (!s->isOwn()) return &s->gameObject();
    return nullptr;
  }
  glm::vec3 spawn(int i) { return manager()->SpawnPoints[static_cast<std::size_t>(i)]->transform().position(); }
  bool showing(const engine::Ref<GameObject>& o) { return o && o->activeSelf(); }
  // Clicks a button of the running scenes by path or unique name; false when it cannot be pressed.
  bool press(const std::string& name) {
    GameObject* o = world().findAnywhere(name);
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    if (!b || !b->pressable()) return false;
    b->click();
    return true;
  }
  std::string msgText() {
    MultiplayerManager* m = manager();
    engine::Text* t = m ? m->msg.get() : nullptr;
    return t && t->gameObject().activeInHierarchy() ? t->text : "";
  }

 private:
  static aerotrack::HostOptions options(std::uint16_t port, bool noAds) {
    aerotrack::HostOptions o;
    if (noAds) o.adFillRate = 0.0;
    o.contentDir = AEROTRACK_CONTENT_DIR;
    o.device.memoryMB = 4096;
    o.roomsServer = "127.0.0.1:" + std::to_string(port);
    return o;
  }
  aerotrack::GameHost host_;
};

// What the games and the server logged (with the time), and where each game stands, for a test
// that fails to say why. Made after the games, whose set-up replaces the process's logger.
class RaceLog {
 public:
  RaceLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(400)) {
    sink_->set_pattern("[%H:%M:%S.%e] [%l] %v");
    spdlog::default_logger()->sinks().push_back(sink_);
  }
  ~RaceLog() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  RaceLog(const RaceLog&) = delete;
  RaceLog& operator=(const RaceLog&) = delete;

  // The lines logged so far that contain the text.
  std::vector<std::string> linesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : sink_->last_formatted())
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }

  std::string report(std::initializer_list<std::pair<const char*, RacePlayer*>> players) const {
    std::ostringstream out;
    for (const auto& [who, p] : players) {
      out << who << ": scene \"" << p->scene() << "\", network state " << static_cast<int>(p->net().state())
          << ", player " << p->net().localActor() << ", " << p->net().playerCount() << " in the room, countdown text \""
          << p->msgText() << "\", result " << (p->manager() && p->manager()->resultShown() ? "shown" : "not shown")
          << ", " << p->net().droppedCount() << " messages dropped\n";
    }
    out << "The log:\n";
    for (const auto& line : sink_->last_formatted()) out << line;
    return out.str();
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Frames of every game at about 60 a second of wall time, until done() or the time is up.
inline bool runUntil(std::initializer_list<RacePlayer*> players, const std::function<bool()>& done, double seconds,
                     const std::function<void()>& everyFrame = nullptr) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    for (RacePlayer* p : players) p->frame();
    if (everyFrame) everyFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return true;
}

// The master creates the room, the guest joins it, the master loads the race for both.
inline bool startRace(RacePlayer& master, RacePlayer& guest) {
  master.net().connectUsingSettings();
  guest.net().connectUsingSettings();
  if (!runUntil(
          {&master, &guest}, [&] { return master.net().isConnected() && guest.net().isConnected(); }, 10))
    return false;
  master.net().createRoom("Duel", 2);
  if (!runUntil(
          {&master, &guest}, [&] { return master.net().inRoom(); }, 10))
    return false;
  guest.net().joinRoom("Duel");
  if (!runUntil(
          {&master, &guest}, [&] { return guest.net().inRoom() && master.net().playerCount() == 2; }, 10))
    return false;
  master.net().loadLevel("MultiplayerScene");
  return runUntil(
      {&master, &guest},
      [&] {
        return master.manager() && guest.manager() && master.scene() == "MultiplayerScene" &&
               guest.scene() == "MultiplayerScene";
      },
      15);
}

// Each game shows the copy of the other player's car, within `seconds` of wall time.
inline bool eachSeesTheOther(RacePlayer& master, RacePlayer& guest, double seconds = 10) {
  return runUntil(
      {&master, &guest}, [&] { return master.otherCar() && guest.otherCar(); }, seconds);
}

}  // namespace online_test

// A headless game on a small race scene of its own (grid, lights, panels, levels), for the race controller's tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceModeIGM.h"
#include "tests/support/LevelTestGame.h"

namespace race_test {

using nlohmann::json;

// Opponents per level: level 1 has one, level 2 two, every later level three.
inline int opponentsOf(int level) { return std::min(level, 3); }

using testing_support::component;
using testing_support::object;
using testing_support::panel;
using testing_support::sound;
using testing_support::text;

// One race level: its grid along x, a camera mount, a finish pose, respawn points and a route
// for each opponent. Levels lie side by side, all inactive until the controller picks one.
inline json levelObject(int level) {
  const int cars = opponentsOf(level);
  // Levels stand 200 units apart along x, so level 1 is at 200 and level 3 at 600. The widest grid
  // spans only 15 units, which keeps the cars and points of one level clear of the next.
  const float x = 200.0f * static_cast<float>(level);
  json spawns = json::array(), routes = json::array(), children = json::array();
  json spawnRefs = json::array(), routeRefs = json::array();
  const std::string root = "Level" + std::to_string(level);
  // The bound is inclusive, so there is one spawn more than there are opponents, the extra one
  // being for the player. Level 2 gets Spawn0 to Spawn2 at x 400, 405 and 410.
  for (int i = 0; i <= cars; ++i) {
    const std::string n = "Spawn" + std::to_string(i);
    children.push_back(object(n, {{"position", {x + 5.0f * static_cast<float>(i), 0.05f, 0.0f}}}));
    spawnRefs.push_back("@" + root + "/" + n);
  }
  // Route i runs along the lane of Spawn i + 1, which leaves Spawn0 as the grid place without a
  // route. On level 1 the single route lies at x 205 with its points at z 40, 80 and 120.
  for (int i = 0; i < cars; ++i) {
    const std::string n = "Route" + std::to_string(i);
    json points = json::array();
    for (int p = 0; p < 3; ++p)
      points.push_back(
          object("W" + std::to_string(p),
                 {{"position", {x + 5.0f * static_cast<float>(i + 1), 0.0f, 40.0f + 40.0f * static_cast<float>(p)}}}));
    children.push_back(object(n, {{"children", points}}));
    routeRefs.push_back("@" + root + "/" + n);
  }
  children.push_back(object("CameraPosition", {{"position", {x, 6.0f, -12.0f}}}));
  children.push_back(
      object("FinishCam", {{"position", {x + 3.0f, 4.0f, 150.0f}}, {"rotation", {10.0f, 180.0f, 0.0f}}}));
  children.push_back(
      object("Checkpoints", {{"children", json::array({object("P0", {{"position", {x, 0.0f, 20.0f}}}),
                                                       object("P1", {{"position", {x, 0.0f, 60.0f}}})})}}));
  // The level timer depends on the level, 91 for level 1 and 97 for level 7, so a timer taken from
  // the wrong level shows up in a comparison.
  return object(root, {{"active", false},
                       {"children", children},
                       {"components", json::array({component("LevelDataRaceModeScript",
                                                             {{"finishCameraTargetPosition", "@" + root + "/FinishCam"},
                                                              {"checkpoints", "@" + root + "/Checkpoints"},
                                                              {"spawnPoint", spawnRefs},
                                                              {"totalAICars", cars},
                                                              {"CameraPosition", "@" + root + "/CameraPosition"},
                                                              {"LevelTimer", 90.0f + static_cast<float>(level)},
                                                              {"waypoints", routeRefs}})})}});
}

inline json controllerFields(int levels) {
  // The null entry fills index 0, so that level n sits at index n of the table and level numbers
  // can be used as indexes directly.
  json table = json::array({nullptr});
  for (int n = 1; n <= levels; ++n) table.push_back("@Level" + std::to_string(n));
  json fields = testing_support::levelSceneFields({"@Canvas/PauseBtn", "@Canvas/CamAngleBtn", "@Canvas/ResetBtn"});
  // update() adds these keys to the shared ones and replaces those already there. The "@" values
  // are paths to scene objects, so an object renamed in raceScene or levelObject has to be renamed
  // here as well.
  fields.update({{"chaseCamera", "@MainCamera"},
                 {"LevlesScript", table},
                 {"PlayerVehicles", {"race/TestCar0", "race/TestCar1"}},
                 {"OpponentPlayers", {"opponents/Opponent0", "opponents/Opponent1", "opponents/Opponent2"}},
                 {"timeFinishedPanel", "@Canvas/timeFinishedPanel"},
                 {"SkipButton", "@Canvas/SkipButton"},
                 {"controlButtons", "@Canvas/controlButtons"},
                 {"modeDialogue", "@Canvas/modeDialogue"},
                 {"LevelFailInfo", "@Canvas/MissionFailPanel/LevelFailInfo"},
                 {"Lights",
                  {"@Canvas/LightsPanel/Light0", "@Canvas/LightsPanel/Light1", "@Canvas/LightsPanel/Light2",
                   "@Canvas/LightsPanel/Light3"}},
                 {"GreenLight", "LightGreen"},
                 {"RedLight", "LightRed"},
                 {"LightsPanel", "@Canvas/LightsPanel"},
                 {"blurradial", "@MainCamera/Eye"},
                 {"mobilebuttons", "@DrivingButtons"},
                 {"randomscript", "@SkyController"}});
  return fields;
}

inline json raceScene(int levels, const json& fieldOverrides, bool rectangleBanner) {
  json fields = controllerFields(levels);
  // The overrides go in last and win. Each one replaces the whole value of its key: a "Lights"
  // override with one entry leaves one light, not four.
  fields.update(fieldOverrides);
  // A light starts with a sprite that is neither the controller's GreenLight nor its RedLight, so
  // a change to either can be seen.
  auto light = [](int i) {
    return object("Light" + std::to_string(i),
                  {{"components", json::array({component("Image", {{"sprite", "LightOff"}})})}});
  };
  json canvas = testing_support::levelCanvas(
      false,
      {panel("timeFinishedPanel", false),
       object("SkipButton", {{"components", json::array({component("AttentionAnimation")})}}),
       panel("controlButtons", true), panel("modeDialogue", false), panel("PauseBtn", true), panel("CamAngleBtn", true),
       panel("ResetBtn", true),
       object("LightsPanel", {{"active", false},
                              {"components", json::array({component("UiRect"), component("SlideAnimation")})},
                              {"children", json::array({light(0), light(1), light(2), light(3)})}})},
      json::array({text("LevelFailInfo")}));
  json objects = json::array(
      {object("RaceModeIGM", {{"components", json::array({component("RaceModeIGM", fields)})}}),
       object(
           "MainCamera",
           {{"position", {0.0f, 5.0f, -10.0f}},
            {"components", json::array({component("ChaseCamera", {{"distance", 8.0f}, {"height", 4.0f}})})},
            {"children", json::array({object(
                             "Eye", {{"components", json::array({component("Camera"),
                                                                 {{"type", "RadialBlur"}, {"enabled", false}}})}})})}}),
       object("CameraObject", {{"components", json::array({component("Camera")})}}), object("BackCam"),
       object("LevelFinishCam"), object("DrivingButtons", {{"components", json::array({component("DrivingButtons")})}}),
       object("SkyController",
              {{"components", json::array({component("RandomSkyScript", {{"loadingAd", "@loadingAd"}})})}}),
       panel("loadingAd", false), sound("BackGroundMusic"), sound("ButtonClickSound"), sound("ButtonBackSound"),
       testing_support::ground(4000.0f), canvas});
  if (rectangleBanner) objects.push_back(testing_support::rectangleBanner());
  // The count is the one handed to controllerFields, so each "@Level" entry of the controller's
  // table finds its object here.
  for (int n = 1; n <= levels; ++n) objects.push_back(levelObject(n));
  return {{"scene", "SecondMode"}, {"objects", objects}};
}

// Builds a player car on top of the vehicle template with the same index. The script's NOS
// reference starts with the car's own name, so the object name and that path must change together.
inline json testCar(int index) {
  const std::string name = "TestCar" + std::to_string(index);
  return object(name, {{"template", "vehicles/Vehicle" + std::to_string(index)},
                       {"components", json::array({component("PlayerRaceScript", {{"NOS", "@" + name + "/NOS"}})})},
                       {"children", json::array({object("NOS", {{"active", false}})})}});
}

struct ContentOptions {
  int levels = 7;
  // This has to stay a JSON object even when empty: raceScene passes it to update(), which throws
  // on a null value.
  json fields = json::object();  // scene values of the controller over the defaults
  bool rectangleBanner = false;
};

// The content folder: the race scene, stand-ins for the scenes a race leads to, navigation
// scenes for some levels (levels 5 and 6 have none, so a failed load is played through), and
// decoys that must never be loaded.
class RaceContent : public testing_support::ContentFolder {
 public:
  explicit RaceContent(const ContentOptions& o = {})
      : ContentFolder(
            R"({"scenes": ["Splash", "MainMenu", "Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode"]})",
            {"vehicles", "opponents"}) {
    writeTemplate("race/TestCar0", testCar(0));
    writeTemplate("race/TestCar1", testCar(1));
    // The file name, the "scene" value inside it and the name passed to bootLevel are all
    // "SecondMode" and have to agree.
    write("scenes/SecondMode.json", raceScene(o.levels, o.fields, o.rectangleBanner).dump(1));
    for (const char* stub : {"Splash", "MainMenu", "Game", "BikeMode", "Level1NavMeshNew", "Level1NavMesh",
                             "Level2NavMesh", "Level3NavMesh", "Level4NavMesh", "Level7NavMesh"})
      standIn(stub);
  }
};

// Runs one race game for a test. Call start() first: it boots the scene and fills `manager` and
// `startedAt`, which m(), untilGameTime() and playerCrosses() rely on. After a scene reload
// `manager` still points at the old controller, so use current() to get the new one.
class RaceHost : public testing_support::ContentGame<RaceContent> {
 public:
  // restartFirstTime is static and survives from one test to the next, so it is set for each host
  // instead of being left to the order in which tests run.
  explicit RaceHost(int memoryMB = 4096, const ContentOptions& content = {}) : ContentGame(memoryMB, content) {
    // Its first race reload is behind this launch too.
    game::RaceModeIGM::restartFirstTime = false;
  }

  game::RaceModeIGM* current() { return world().findObjectOfType<game::RaceModeIGM>(); }
  std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (auto& s : world().scenes()) names.push_back(s->name());
    return names;
  }
  bool sceneLoaded(const std::string& name) {
    // The names are kept in a local because begin() and end() must come from the same vector,
    // while each call of sceneNames() returns a new one.
    const auto names = sceneNames();
    return std::count(names.begin(), names.end(), name) > 0;
  }

  // Boots the race scene with level n; returns the controller once its scene has started.
  bool boot(int level, int vehicle = 0) { return bootLevel("SecondMode", level, vehicle); }
  game::RaceModeIGM& start(int level, int vehicle = 0) {
    boot(level, vehicle);
    manager = current();
    EXPECT_NE(manager, nullptr);
    frames(1);
    // Read after the first frame, so the start time is that of the controller's first run and not
    // of the boot. The frame that follows already counts towards untilGameTime().
    startedAt = world().time().time;
    frames(1);  // the cars' own scripts start
    return *manager;
  }
  game::RaceModeIGM& m() { return *manager; }
  engine::RigidBody& body(const engine::Ref<engine::GameObject>& car) {
    return *car->getComponent<engine::RigidBody>();
  }
  engine::CarController& car(const engine::Ref<engine::GameObject>& c) {
    return *c->getComponent<engine::CarController>();
  }

  // Runs until `seconds` of game time have passed since the controller started.
  void untilGameTime(double seconds) {
    // The target is counted from startedAt, not from the call: untilGameTime(3) followed by
    // untilGameTime(5) waits 2 more seconds, not 5. The second argument bounds the wait, at 30 for
    // 5 seconds, so a clock that stands still cannot hang the test.
    advanceUntil([&] { return world().time().time >= startedAt + seconds; }, seconds * 4.0 + 10.0);
  }
  // A win or loss by the finish line, through the controller's finish rule.
  void playerCrosses(int opponentsBefore) { m().CheckPosition(opponentsBefore, 0, m().Player.get()); }

  // A plain pointer into the world, null until start() has run and not updated when the scene is
  // replaced.
  game::RaceModeIGM* manager = nullptr;
  double startedAt = 0.0;
};

}  // namespace race_test

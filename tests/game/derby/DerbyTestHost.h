// A headless game on a small derby scene of its own (flat arenas, panels, cars), for the derby controller's tests.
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
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"
#include "game/modes/derby/PlayerDerbyScript.h"
#include "game/modes/derby/aiDerbyScript.h"
#include "tests/support/LevelTestGame.h"

namespace derby_test {

using nlohmann::json;
using testing_support::component;
using testing_support::object;
using testing_support::panel;
using testing_support::sound;
using testing_support::text;

// Opponents per arena: level n has n of them, at most three.
inline int opponentsOf(int level) { return std::min(level, 3); }
// Arenas stand 300 apart along x, so level 1 is centred on 300 and level 3 on 900, and no route or
// volume reaches into a neighbour.
inline float arenaX(int level) { return 300.0f * static_cast<float>(level); }
constexpr float kFallZoneZ = -60.0f;  // an out-of-arena volume behind the start line

// One flat arena: start poses in a row, a route of four waypoints per opponent, two pickup
// places, and an out-of-arena volume (tag "collider") well behind the start line.
inline json arena(int level) {
  const int cars = opponentsOf(level);
  const float x = arenaX(level);
  const std::string root = "Arena" + std::to_string(level);
  json children = json::array(), spawns = json::array(), routes = json::array();
  // The loop runs to cars inclusive, one pose more than there are opponents, because the player
  // needs one too. Level 2 gets x = 600, 608 and 616.
  for (int i = 0; i <= cars; ++i) {
    const std::string n = "Spawn" + std::to_string(i);
    children.push_back(object(n, {{"position", {x + 8.0f * static_cast<float>(i), 0.05f, 0.0f}}}));
    // References are paths starting with "@" and the arena's name, so they stay distinct although
    // each arena uses the same child names.
    spawns.push_back("@" + root + "/" + n);
  }
  for (int i = 0; i < cars; ++i) {
    json points = json::array();
    // The route of opponent i lines up with Spawn i + 1, which leaves Spawn0 out. In level 1,
    // opponent 0 has cx = 300 + 8 = 308 and drives the square from (308, 30) to (328, 50) in x and
    // z.
    const float cx = x + 8.0f * static_cast<float>(i + 1);
    const float corners[4][2] = {{0, 30}, {20, 30}, {20, 50}, {0, 50}};
    for (int p = 0; p < 4; ++p)
      points.push_back(object("W" + std::to_string(p), {{"position", {cx + corners[p][0], 0.05f, corners[p][1]}}}));
    const std::string n = "Route" + std::to_string(i);
    children.push_back(object(n, {{"children", points}}));
    routes.push_back("@" + root + "/" + n);
  }
  children.push_back(object("Health0", {{"position", {x, 0.5f, 20.0f}}}));
  children.push_back(object("Health1", {{"position", {x + 10.0f, 0.5f, 20.0f}}}));
  // A trigger, so cars pass into it and are not stopped. It covers z from -65 to -55, well away
  // from the start row at z = 0 and from the routes, which begin at z = 30.
  children.push_back(
      object("FallZone",
             {{"tag", "collider"},
              {"position", {x, 1.0f, kFallZoneZ}},
              {"components", json::array({component("BoxCollider", {{"isTrigger", true}, {"size", {10, 2, 10}}})})}}));
  // The arena is written inactive; the controller switches on the one being played. enviornmentno
  // 0 is the index of the only entry in the controller's list of ground renderers, and the timer
  // of 100 plus the level lets a test tell whose data was loaded.
  return object(
      root,
      {{"active", false},
       {"children", children},
       {"components", json::array({component("LevelDataDerbyModeScript",
                                             {{"spawnPoint", spawns},
                                              {"HealthSpawnPoint", {"@" + root + "/Health0", "@" + root + "/Health1"}},
                                              {"totalAICars", cars},
                                              {"LevelTimer", 100.0f + static_cast<float>(level)},
                                              {"waypoints", routes},
                                              {"enviornmentno", 0},
                                              {"respawningTime", 4.0f},
                                              {"Aispeed", 40},
                                              {"nextwaypoinypassRadius", 5}})})}});
}

inline json controllerFields(int levels) {
  // The null fills slot 0, so that a level number can be used as the index without subtracting
  // one.
  json table = json::array({nullptr});
  for (int n = 1; n <= levels; ++n) table.push_back("@Arena" + std::to_string(n));
  json fields = testing_support::levelSceneFields({"@Canvas/PauseBtn", "@Canvas/CamAngleBtn"});
  // update replaces keys that the shared level fields already hold, so the derby values win. Both
  // vehicles and all three opponents use the same template: the tests need valid indices, not
  // different cars.
  fields.update({{"chaseCamera", "@MainCamera"},
                 {"LevlesScript", table},
                 {"PlayerVehicles", {"derby/TestCar", "derby/TestCar"}},
                 {"OpponentPlayers", {"derby/TestOpponent", "derby/TestOpponent", "derby/TestOpponent"}},
                 {"position", "derby/TestPanel"},
                 {"healthobject", "derby/TestPickup"},
                 {"positionCanvas", "@PositionCanvas"},
                 {"timeFinishedPanel", "@Canvas/timeFinishedPanel"},
                 {"noRewardPanel", "@Canvas/noRewardPanel"},
                 {"CrackPanel", "@Canvas/CrackPanel"},
                 {"StartRaceText", "@Canvas/StartRaceText"},
                 {"CarsLeftText", "@Canvas/CarsLeftText"},
                 {"ChancesLeftText", "@Canvas/ChancesLeftText"},
                 {"HealthImage", "@Canvas/HealthBar"},
                 {"enviornmentMeshRenderer", {"@Ground"}},
                 {"enviornmentMaterial", {"ArenaA", "ArenaB"}},
                 {"useTimer", true}});
  return fields;
}

inline json derbyScene(int levels, const json& overrides) {
  json fields = controllerFields(levels);
  // The overrides go in last, so a test can replace any controller field, including those set just
  // above.
  fields.update(overrides);
  json canvas = testing_support::levelCanvas(
      false, {panel("timeFinishedPanel", false), panel("noRewardPanel", false), panel("CrackPanel", false),
              panel("PauseBtn", true), panel("CamAngleBtn", true), text("StartRaceText"), text("CarsLeftText"),
              text("ChancesLeftText"),
              object("HealthBar", {{"components", json::array({component("Image", {{"filled", true}})})}})});
  json arenaGround = testing_support::ground(6000.0f);  // drawn in the arena's material
  // The renderer is added to the ground's existing components, because replacing the list would
  // drop what the shared helper put there. The controller later swaps this material.
  arenaGround["components"].push_back(component("MeshRenderer", {{"material", "ArenaA"}}));
  json objects = json::array(
      {object("DerbyModeIGM", {{"components", json::array({component("DerbyModeIGM", fields)})}}),
       object("MainCamera",
              {{"position", {0.0f, 5.0f, -10.0f}},
               {"components", json::array({component("ChaseCamera")})},
               {"children", json::array({object("Eye", {{"components", json::array({component("Camera")})}})})}}),
       object("PositionCanvas"), sound("BackGroundMusic"), sound("ButtonClickSound"), sound("ButtonBackSound"),
       arenaGround, canvas});
  // One arena per level, matching the "@Arena" names that controllerFields writes into the table;
  // both must be built from the same count.
  for (int n = 1; n <= levels; ++n) objects.push_back(arena(n));
  return {{"scene", "DerbyMode"}, {"objects", objects}};
}

inline json effects() {
  // The effects start switched off, so a car shows no smoke or fire until its script turns one on.
  return json::array({object("Smoke", {{"active", false}}), object("fireSmoke", {{"active", false}}),
                      object("SmokeBlast", {{"active", false}})});
}

// A derby car: a vehicle of the game with a derby script on it (its own fields and the car's
// smoke and fire) and the smoke and fire themselves.
inline json derbyCar(const std::string& name, const std::string& vehicle, const std::string& script, json fields) {
  // The paths start with the template's own name, so name must equal the name of the object built
  // below or the script's references would point nowhere. fields is taken by value, so the
  // caller's object is not changed.
  fields.update({{"Smoke", "@" + name + "/Smoke"},
                 {"fireSmoke", "@" + name + "/fireSmoke"},
                 {"SmokeBlast", "@" + name + "/SmokeBlast"}});
  return object(
      name, {{"template", vehicle}, {"components", json::array({component(script, fields)})}, {"children", effects()}});
}

inline json healthPanel() {
  // The panel's FollowTarget refers to the image in its own child. Its target and lookat are left
  // out because the controller sets them for each car.
  return object("TestPanel",
                {{"components", json::array({component("Canvas", {{"worldSpace", true}}),
                                             component("FollowTarget", {{"distance", {0.0f, -2.5f, 0.0f}},
                                                                        {"HealthImage", "@TestPanel/Fill"}})})},
                 {"children", json::array({object("Fill", {{"components", json::array({component("Image")})}})})}});
}

inline json healthPickup() {
  // The tag is how the tests count pickups in the world, and the trigger lets a car drive through
  // one.
  return object("TestPickup",
                {{"tag", "life"},
                 {"components", json::array({component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}})})}});
}

// An aggregate, so a test can write {1} to set only the number of levels and leave the overrides
// empty.
struct ContentOptions {
  int levels = 3;
  json fields = json::object();
};

// The content folder: the derby scene, its templates and stand-ins for the scenes it leads to.
class DerbyContent : public testing_support::ContentFolder {
 public:
  // The scene list names more scenes than are written below; only those a derby test can reach get
  // a file. The two folder names at the end belong to the vehicle templates that the derby cars
  // build on.
  explicit DerbyContent(const ContentOptions& o = {})
      : ContentFolder(
            R"({"scenes": ["Splash", "MainMenu", "Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode",)"
            R"( "BikeFreeMode"]})",
            {"vehicles", "opponents"}) {
    // The player's car sets its Health, while the opponent passes an empty object and gets just
    // the three effect paths that derbyCar adds.
    writeTemplate("derby/TestCar", derbyCar("TestCar", "vehicles/Vehicle0", "PlayerDerbyScript", {{"Health", 100}}));
    writeTemplate("derby/TestOpponent",
                  derbyCar("TestOpponent", "opponents/Opponent0", "aiDerbyScript", json::object()));
    writeTemplate("derby/TestPanel", healthPanel());
    writeTemplate("derby/TestPickup", healthPickup());
    writeTemplate("derby/TestShatter", object("TestShatter"));
    write("scenes/DerbyMode.json", derbyScene(o.levels, o.fields).dump(1));
    for (const char* stub : {"Splash", "MainMenu", "BikeFreeMode"}) standIn(stub);
  }
};

// One game per object. start has to be called first, since countDown and the accessors go through
// the manager that it looks up.
class DerbyHost : public testing_support::ContentGame<DerbyContent> {
 public:
  // The memory size decides whether the game treats the device as small: the default of 4096 gets
  // events and videos, while tests pass 950 for a device that gets neither.
  explicit DerbyHost(int memoryMB = 4096, const ContentOptions& content = {}) : ContentGame(memoryMB, content) {}

  game::DerbyModeIGM& start(int level, int vehicle = 0) {
    bootLevel("DerbyMode", level, vehicle);
    manager = world().findObjectOfType<game::DerbyModeIGM>();
    EXPECT_NE(manager, nullptr);
    frames(2);  // the cars' own scripts start
    // Taken after the two frames, so times measured from it do not include the start-up of the
    // cars.
    startedAt = world().time().time;
    return *manager;
  }
  // Through the countdown: driving on and the timer running.
  void countDown() {
    // The countdown needs five seconds before startGame is set; the limit of 8 leaves slack, yet a
    // countdown that hangs still ends the wait.
    manager->startTheRace();
    advanceUntil([this] { return manager->startGame; }, 8.0);
  }
  game::DerbyModeIGM& m() { return *manager; }
  engine::GameObject& player() { return *manager->Player; }
  game::PlayerDerbyScript& playerScript() { return *manager->Player->getComponent<game::PlayerDerbyScript>(); }
  // at throws for an index that is out of range. Removing a car shortens the list, so an index may
  // mean another car afterwards; keep a pointer when the same car is needed again.
  engine::GameObject& car(int i) { return *manager->AICar.at(static_cast<size_t>(i)); }
  game::aiDerbyScript& opponent(int i) { return *car(i).getComponent<game::aiDerbyScript>(); }
  engine::AIDriver& driver(int i) { return *car(i).getComponent<engine::AIDriver>(); }
  engine::RigidBody& body(engine::GameObject& o) { return *o.getComponent<engine::RigidBody>(); }

  // A contact as the physics reports it to a car: the other collider's object, its body's
  // object and the relative speed.
  static engine::Collision contact(engine::GameObject& other, float speed, engine::GameObject* otherBody = nullptr) {
    engine::Collision c;
    c.other = &other;
    // Without a separate body the collider's object counts as its own body, which fits a simple
    // obstacle. Pass otherBody when the collider is a child of a car.
    c.otherBody = otherBody ? otherBody : &other;
    // The whole speed lies along z, so the length of the vector equals the speed given, and the
    // single contact has its normal on the same axis.
    c.relativeVelocity = glm::vec3(0.0f, 0.0f, speed);
    c.contacts.push_back({other.transform().position(), glm::vec3(0.0f, 0.0f, 1.0f)});
    return c;
  }

  // Borrowed from the world, not owned. It is set by start alone, so after a scene change it does
  // not follow to the new controller, which has to be looked up again.
  game::DerbyModeIGM* manager = nullptr;
  double startedAt = 0.0;
};

}  // namespace derby_test

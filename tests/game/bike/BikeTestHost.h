// A headless game on a small bike scene of its own (flat courses, volumes, panels), for the bike controller's tests.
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
#include "engine/vehicles/BikeFollowCamera.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/modes/bike/BikeColliderController.h"
#include "game/modes/bike/BikeModeManager.h"
#include "tests/support/LevelTestGame.h"

namespace bike_test {

using nlohmann::json;

using testing_support::component;
using testing_support::object;
using testing_support::panel;
using testing_support::sound;
using testing_support::text;

// Builds a trigger box 6 wide, 2 tall and 2 long. Its centre is 1 above the ground, so it spans
// heights 0 to 2 and a bike on the ground is inside it. An empty tag leaves the "tag" key out
// altogether instead of writing an empty one.
inline json volume(const std::string& name, const std::string& tag, float x, float z) {
  json o = object(
      name,
      {{"position", {x, 1.0f, z}},
       {"components", json::array({component("BoxCollider", {{"isTrigger", true}, {"size", {6.0f, 2.0f, 2.0f}}})})}});
  if (!tag.empty()) o["tag"] = tag;
  return o;
}

// Course geometry shared by the scene and the tests.
inline float courseX(int level) { return 100.0f * static_cast<float>(level); }
// The index is the path point's number. Both levelObject and BikeHost::point read this table with
// indices 0 to 2, so a change in its length has to reach the loop there too.
constexpr float kPointZ[] = {3.0f, 20.0f, 40.0f};
constexpr float kFinishZ = 60.0f;
// The boxes are 6 wide, so they cover 17 to 23 beside the course line: a bike riding straight
// never touches them, and the next course, 100 away, stays clear as well.
constexpr float kSideVolumeX = 20.0f;  // the fall, ad and city volumes sit beside the course

// One straight course on the flat ground: start, three path points (the middle one turned),
// two gates, the finish volume and, to the side, a fall volume, an ad volume and the way into
// the city. Levels lie side by side, inactive until the controller picks one.
inline json levelObject(int level) {
  // The root is given no position of its own, so each placed child carries the full course x:
  // level 2 has its spawn point at x 200 and its side volumes at 220.
  const float x = courseX(level);
  const std::string root = "Level" + std::to_string(level);
  json points = json::array();
  for (int p = 0; p < 3; ++p)
    points.push_back(object("P" + std::to_string(p),
                            {{"position", {x, 0.3f, kPointZ[p]}}, {"rotation", {0.0f, p == 1 ? 30.0f : 0.0f, 0.0f}}}));
  // The names here are repeated in the "@" paths of the LevelDataScript below and in the names
  // tests pass to enterVolume, so a rename has to be made in all of them.
  json children = json::array(
      {object("SpawnPoint", {{"position", {x, 0.05f, 0.0f}}}), object("BotPath", {{"children", points}}),
       object("Gates", {{"children", json::array({object("Gate0"), object("Gate1")})}}),
       object("CameraPosition", {{"position", {x, 8.0f, -12.0f}}}),
       object("FinishCamera", {{"position", {x + 4.0f, 3.0f, kFinishZ + 5.0f}}, {"rotation", {10.0f, 200.0f, 0.0f}}}),
       volume("Finish", "finish", x, kFinishZ), volume("KillZone", "collider", x + kSideVolumeX, 20.0f),
       volume("ShowAd", "", x + kSideVolumeX, 40.0f), volume("MoveToCity", "", x + kSideVolumeX, 60.0f)});
  // "checkpoints" names the parent of the path points, while "CheckPointsArea" lists the gates one
  // by one. The timer differs per level, 50 for level 0 and 53 for level 3, so its value tells
  // which level's data was taken.
  return object(
      root, {{"active", false},
             {"children", children},
             {"components",
              json::array({component("LevelDataScript",
                                     {{"finishCameraTargetPosition", "@" + root + "/FinishCamera"},
                                      {"checkpoints", "@" + root + "/BotPath"},
                                      {"spawnPoint", "@" + root + "/SpawnPoint"},
                                      {"CheckPointsArea", {"@" + root + "/Gates/Gate0", "@" + root + "/Gates/Gate1"}},
                                      {"CameraPosition", "@" + root + "/CameraPosition"},
                                      {"LevelTimer", 50.0f + static_cast<float>(level)}})})}});
}

inline json controllerFields(int levels) {
  json table = json::array(), bikes = json::array();
  for (int n = 0; n < levels; ++n) {
    table.push_back("@Level" + std::to_string(n));
    bikes.push_back("bike/TestBike" + std::to_string(n % 2));
  }
  json fields = testing_support::levelSceneFields({"@Canvas/PauseBtn", "@Canvas/ResetBtn"});
  fields.update({{"rateUs", "@Canvas/rateUs"},
                 {"tutoObjects", "@Canvas/tutoObjects"},
                 {"modeDialogue", "@Canvas/modeDialogue"},
                 {"ownAd", "@Canvas/ownAd"},
                 {"ShowAdAfter3Sec", "@Canvas/ShowAdAfter3Sec"},
                 {"SkipButton", "@Canvas/SkipButton"},
                 {"noRewardPanel", "@Canvas/noRewardPanel"},
                 {"RewardAdPanel", "@Canvas/RewardAdPanel"},
                 {"SetControls1stTime", "@Canvas/SetControls1stTime"},
                 {"cameraObject", "@FollowCamera"},
                 {"followCamera", "@FollowCamera"},
                 {"LevlesScript", table},
                 {"PlayerBikes", bikes}});
  return fields;
}

inline json bikeScene(int levels, bool rectangleBanner) {
  json canvas = testing_support::levelCanvas(
      true,
      {panel("rateUs", false), panel("tutoObjects", false), panel("modeDialogue", false), panel("ownAd", true),
       panel("ShowAdAfter3Sec", false),
       object("SkipButton",
              {{"active", false}, {"components", json::array({{{"type", "AttentionAnimation"}, {"enabled", false}}})}}),
       panel("noRewardPanel", false), panel("RewardAdPanel", false), panel("SetControls1stTime", false),
       panel("CheckPoint", true), panel("PauseBtn", true), panel("ResetBtn", true)});
  json objects = json::array(
      {object("BikeModeManager",
              {{"components", json::array({component("BikeModeManager", controllerFields(levels))})}}),
       object("FollowCamera",
              {{"position", {0.0f, 5.0f, -10.0f}},
               {"components", json::array({component("BikeFollowCamera")})},
               {"children", json::array({object("Eye", {{"components", json::array({component("Camera")})}})})}}),
       sound("BackGroundMusic"), sound("ButtonClickSound"), sound("ButtonBackSound"), testing_support::ground(4000.0f),
       canvas});
  if (rectangleBanner) objects.push_back(testing_support::rectangleBanner());
  for (int n = 0; n < levels; ++n) objects.push_back(levelObject(n));
  return {{"scene", "BikeMode"}, {"objects", objects}};
}

inline json testBike(int index) {
  return object("TestBike" + std::to_string(index),
                {{"template", "bikes/Bike" + std::to_string(index)},
                 {"components", json::array({component("BikeColliderController", {{"DstanceFromPoint", 2.0f}})})}});
}

struct ContentOptions {
  int levels = 6;
  bool rectangleBanner = false;
  bool derbyScene = false;  // a stand-in for the scene that follows the last level
  enum class City { StandIn, Missing, Broken };
  City city = City::StandIn;  // the free ride's city: a stand-in, no file, or a file that does not build
};

// The content folder: the bike scene and stand-ins for the scenes a bike level leads to; the
// "DerbyMode" scene is there only when asked for, so a missing next scene can be played.
class BikeContent : public testing_support::ContentFolder {
 public:
  explicit BikeContent(const ContentOptions& o = {})
      : ContentFolder(
            R"({"scenes": ["Splash", "MainMenu", "Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode",)"
            R"( "BikeFreeMode", "Scene Day Bike"]})",
            {"bikes"}) {
    writeTemplate("bike/TestBike0", testBike(0));
    writeTemplate("bike/TestBike1", testBike(1));
    write("scenes/BikeMode.json", bikeScene(o.levels, o.rectangleBanner).dump(1));
    std::vector<std::string> stubs = {"Splash", "MainMenu"};
    if (o.city == ContentOptions::City::StandIn) stubs.push_back("Scene Day Bike");
    if (o.city == ContentOptions::City::Broken)
      write("scenes/Scene Day Bike.json",
            R"({"scene": "Scene Day Bike", "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    if (o.derbyScene) stubs.push_back("DerbyMode");
    for (const std::string& stub : stubs) standIn(stub, "StandIn");
  }
};

class BikeHost : public testing_support::ContentGame<BikeContent> {
 public:
  explicit BikeHost(int memoryMB = 4096, const ContentOptions& content = {}) : ContentGame(memoryMB, content) {}

  game::BikeModeManager* current() { return world().findObjectOfType<game::BikeModeManager>(); }
  std::string activeScene() {
    const engine::Scene* s = world().activeScene();
    return s ? s->name() : "";
  }

  bool boot(int level) { return bootLevel("BikeMode", level); }
  // Boots the bike scene with level n; returns the controller once its scene and the bike have started.
  game::BikeModeManager& start(int level) {
    boot(level);
    manager = current();
    EXPECT_NE(manager, nullptr);
    frames(2);
    return *manager;
  }
  game::BikeModeManager& m() { return *manager; }
  game::BikeColliderController& rider() { return *manager->Player->getComponent<game::BikeColliderController>(); }
  engine::RigidBody& body() { return *manager->Player->getComponent<engine::RigidBody>(); }
  engine::GameObject& levelObject(const std::string& path) {
    return *world().findAnywhere("Level" + std::to_string(manager->currentLevel) + "/" + path);
  }
  // Puts the bike at rest at a place; the next physics steps see it there.
  void placeBike(const glm::vec3& at) {
    body().setVelocity(glm::vec3(0.0f));
    manager->Player->transform().setPosition(at);
  }
  glm::vec3 point(int p) { return {courseX(manager->currentLevel), 0.3f, kPointZ[p]}; }

  // Drives into a volume beside the course and lets the physics see it.
  void enterVolume(const std::string& name) {
    const glm::vec3 at = levelObject(name).transform().position();
    placeBike({at.x, 0.05f, at.z});
    frames(3);
  }

  // Not owned here, and set only by start(). After a scene change, ask current() instead, which
  // searches the world afresh.
  game::BikeModeManager* manager = nullptr;
};

}  // namespace bike_test

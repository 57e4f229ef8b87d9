// What the level controllers' test games share: the scene-file pieces of their small scenes, the content folder round a
// scene, and the headless game on it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "game/ClassValues.h"
#include "tests/support/LaunchValues.h"
#include "tests/support/SceneJson.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// --- Scene-file pieces --------------------------------------------------------------------------------

inline nlohmann::json panel(const std::string& name, bool active, nlohmann::json children = nlohmann::json::array()) {
  return object(name, {{"active", active}, {"children", children}});
}

inline nlohmann::json text(const std::string& name) {
  return object(name, {{"components", nlohmann::json::array({component("Text")})}});
}

inline nlohmann::json sound(const std::string& name) {
  return object(name, {{"components", nlohmann::json::array({component("AudioSource", {{"volume", 0.25f}})})}});
}

// The flat ground of a level scene: a box collider `size` metres square whose top is at y = 0.
inline nlohmann::json ground(float size) {
  return object("Ground",
                {{"position", {0.0f, -0.5f, 0.0f}},
                 {"components", nlohmann::json::array({component("BoxCollider", {{"size", {size, 1.0f, size}}})})}});
}

// The rectangle banner a level scene may carry, which its controller finds when it starts.
inline nlohmann::json rectangleBanner() {
  return object("RectangleBanner", {{"components", nlohmann::json::array({component("RectangleBannerAd_aa")})}});
}

// The scene references every level controller has, where our small level scenes put them: the
// panels and texts under "Canvas", the sounds at the top. `optionalItems`: the buttons the intro hides.
inline nlohmann::json levelSceneFields(nlohmann::json optionalItems) {
  return {{"loadingScreen", "@Canvas/loadingScreen"},
          {"OptionalItems", std::move(optionalItems)},
          {"MissionCompletePanel", "@Canvas/MissionCompletePanel"},
          {"MissionFailPanel", "@Canvas/MissionFailPanel"},
          {"currentPoints", "@Canvas/MissionCompletePanel/currentPoints"},
          {"TotalPoints", "@Canvas/MissionCompletePanel/TotalPoints"},
          {"TimeShow", "@Canvas/TimeShow"},
          {"BackGroundMusic", "@BackGroundMusic"},
          {"ButtonClickSound", "@ButtonClickSound"},
          {"ButtonBackSound", "@ButtonBackSound"}};
}

// The canvas of a level scene: first what levelSceneFields names there (the loading screen,
// showing or not; the complete panel with its point texts; the fail panel, showing, with
// `failChildren`; the clock) and the pause panel, then the scene's own `more`.
inline nlohmann::json levelCanvas(bool loadingShows, nlohmann::json more,
                                  nlohmann::json failChildren = nlohmann::json::array()) {
  nlohmann::json children = nlohmann::json::array(
      {panel("loadingScreen", loadingShows),
       panel("MissionCompletePanel", false, {text("currentPoints"), text("TotalPoints")}),
       panel("MissionFailPanel", true, std::move(failChildren)), panel("PausePanel", false), text("TimeShow")});
  for (nlohmann::json& c : more) children.push_back(std::move(c));
  return object("Canvas", {{"components", nlohmann::json::array({component("Canvas")})}, {"children", children}});
}

// --- The content folder ---------------------------------------------------------------------------------

// A scratch content folder: the build list given, an empty app.json, and the game's real templates
// of the folders named (linked, not copied); the test writes its own scene and templates beside them.
class ContentFolder {
 public:
  ContentFolder(const std::string& buildList, std::initializer_list<const char*> realTemplates) {
    namespace fs = std::filesystem;
    const fs::path real = aerotrack::GameHost::defaultContentDir();
    dir_.write("build.json", buildList);
    dir_.write("app.json", "{}");
    fs::create_directories(dir_.path() / "templates");
    for (const char* folder : realTemplates)
      fs::create_directory_symlink(real / "templates" / folder, dir_.path() / "templates" / folder);
  }
  void write(const std::string& relative, const std::string& text) const { dir_.write(relative, text); }
  // A template of the test's own, "templates/<name>.json", holding that object.
  void writeTemplate(const std::string& name, const nlohmann::json& object) const {
    write("templates/" + name + ".json", nlohmann::json{{"template", name}, {"object", object}}.dump(1));
  }
  // A scene with one object (named `objectName`, or after the scene with "Data" when empty), standing
  // in for a scene a level leads to.
  void standIn(const std::string& scene, const std::string& objectName = "") const {
    const std::string name = objectName.empty() ? scene + "Data" : objectName;
    write("scenes/" + scene + ".json",
          nlohmann::json{{"scene", scene}, {"objects", nlohmann::json::array({object(name)})}}.dump());
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// --- The game ---------------------------------------------------------------------------------------

// A headless game as the level tests drive and read it. It starts from the class-wide values of a
// later launch and puts back the launch values when it goes.
class TestGame {
 public:
  explicit TestGame(const aerotrack::HostOptions& options) : host(options) { startALaterLaunch(); }
  ~TestGame() { game::ClassValues::reset(); }
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  engine::World& world() { return host.world(); }
  engine::SettingsStore& settings() { return host.settings(); }
  int key(const std::string& k) { return host.settings().getInt(k, 0); }
  bool sent(const std::string& event) { return host.analytics().wasSent(event); }
  long timesSent(const std::string& event) {
    const auto& all = host.analytics().sentThisRun();
    return std::count(all.begin(), all.end(), event);
  }
  bool showing(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  bool showing(const engine::GameObject* o) { return o && o->activeSelf(); }

  // Boots a mode's scene on the stored level (and vehicle, when given), as the menus leave them.
  bool bootLevel(const std::string& scene, int level, std::optional<int> vehicle = std::nullopt) {
    settings().setInt("CurrentLevel", level);
    if (vehicle) settings().setInt("SelectedVehicle", *vehicle);
    std::string err;
    const bool ok = host.bootInto(scene, &err);
    EXPECT_TRUE(ok) << err;
    return ok;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) host.frame();
  }
  void advance(double seconds) { host.advance(seconds); }
  bool advanceUntil(const std::function<bool()>& done, double seconds) { return host.advanceUntil(done, seconds); }

  aerotrack::GameHost host;
};

// The content folder of a ContentGame: a base of its own, so that it is made before the game and
// removed after it.
template <class Content>
class OwnContent {
 protected:
  template <class Options>
  explicit OwnContent(const Options& options) : content_(options) {}
  Content content_;
};

// A headless game on a content folder of its own, made from the options.
template <class Content>
class ContentGame : private OwnContent<Content>, public TestGame {
 public:
  template <class Options>
  ContentGame(int memoryMB, const Options& options)
      : OwnContent<Content>(options), TestGame(hostOptions(memoryMB, this->content_.path())) {}
};

}  // namespace testing_support

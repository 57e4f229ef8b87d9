// A headless game for front-end tests: device options, boot, button presses, lookups.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ClassValues.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/RotateCamera.h"

namespace frontend_test {

// Sets up a headless game for a simulated device and gives tests one object to drive it with. A
// test builds the options, constructs a Game, seeds settings if it needs them, and then boots.
// Presses and time steps go to the owned host, while the lookups read its world and settings
// store. Booting comes before any lookup, because a name that is not in the running world makes
// the lookup throw.
inline aerotrack::HostOptions deviceOptions(int memoryMB = 4096, bool storeApp = true,
                                            const std::string& os = engine::DeviceProfile{}.osDescription) {
  aerotrack::HostOptions o;
  o.device.memoryMB = memoryMB;
  o.device.storeAppInstalled = storeApp;
  o.device.osDescription = os;
  return o;
}

// The class-wide values outlive scenes, so they outlive tests too: every test starts as a
// fresh launch would.
inline void resetClassWideValues() { game::ClassValues::reset(); }

// The constructor resets the class-wide values before the host exists. Those values are shared by
// all instances, so building a second Game also resets what a first one still alive would read.
class Game {
 public:
  explicit Game(aerotrack::HostOptions options = deviceOptions()) {
    resetClassWideValues();
    host_ = std::make_unique<aerotrack::GameHost>(std::move(options));
  }

  aerotrack::GameHost& host() { return *host_; }
  engine::World& world() { return host_->world(); }
  engine::SettingsStore& settings() { return host_->settings(); }
  // A missing key reads as 0, the same as a stored 0. Where the difference matters, ask
  // settings().hasKey instead.
  int setting(const std::string& key) { return settings().getInt(key, 0); }

  // Boots straight into the main menu and runs its start (first frame).
  void bootMenu() {
    // An ASSERT in a void helper ends the helper alone. After a failed boot the first frame is
    // skipped, but the calling test carries on.
    std::string error;
    ASSERT_TRUE(host_->bootInto("MainMenu", &error)) << error;
    host_->frame();
  }
  void boot() {
    std::string error;
    ASSERT_TRUE(host_->boot(&error)) << error;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host_->frame();
  }
  void advance(double seconds) { host_->advance(seconds); }

  game::MainMenuManager& menu() {
    // A missing menu throws instead of returning null, so the test fails here with a message and
    // not at a later dereference.
    auto* m = world().findObjectOfType<game::MainMenuManager>(true);
    if (!m) throw std::runtime_error("no MainMenuManager in the running scenes");
    return *m;
  }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = world().findAnywhere(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool active(const std::string& name) { return object(name).activeInHierarchy(); }
  // Reads the object's own flag, whatever its parents' state; active() asks about the whole
  // hierarchy.
  bool activeSelf(const std::string& name) { return object(name).activeSelf(); }
  engine::Button& button(const std::string& name) {
    auto* b = object(name).getComponent<engine::Button>();
    if (!b) throw std::runtime_error(name + " has no Button");
    return *b;
  }
  std::string text(const std::string& name) {
    // A missing Text gives a marker string, so the failed comparison shows the cause. A missing
    // object still throws.
    auto* t = object(name).getComponent<engine::Text>();
    return t ? t->text : "<no text>";
  }
  std::string sprite(const std::string& name) {
    auto* i = object(name).getComponent<engine::Image>();
    return i ? i->sprite : "<no image>";
  }
  // Presses a button as a player would: it must be visible and interactable.
  void press(const std::string& name) {
    engine::Button& b = button(name);
    ASSERT_TRUE(b.pressable()) << name << " cannot be pressed now";
    const auto problems = b.click();
    ASSERT_TRUE(problems.empty()) << name << ": " << problems.front();
    // The press includes one frame, so its effects can be checked at once.
    host_->frame();
  }
  std::string sceneName() { return world().activeScene() ? world().activeScene()->name() : "none"; }

 private:
  std::unique_ptr<aerotrack::GameHost> host_;
};

}  // namespace frontend_test

// A headless game on the real content, started straight into a stunt level, for the stunt tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/modes/stunt/IngameManager.h"
#include "game/modes/stunt/PlayerScript.h"
#include "tests/support/LaunchValues.h"
#include "tests/support/LevelTestGame.h"
#include "tests/support/SceneJson.h"
#include "tests/support/TempDir.h"

namespace stunt_test {

inline aerotrack::HostOptions options(int memoryMB, const std::filesystem::path& content) {
  return testing_support::hostOptions(memoryMB, content);
}

// The game's content with an empty stand-in for each named scene the content lacks (the scenes
// other modes bring), so leaving a stunt level can be followed to where it goes.
class StubbedContent {
 public:
  explicit StubbedContent(std::initializer_list<const char*> scenes) {
    namespace fs = std::filesystem;
    const fs::path real = aerotrack::GameHost::defaultContentDir();
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir.path() / e.path().filename());
    fs::create_directories(dir.path() / "scenes");
    for (const auto& e : fs::directory_iterator(real / "scenes"))
      fs::create_symlink(e.path(), dir.path() / "scenes" / e.path().filename());
    for (const char* name : scenes)
      if (!fs::exists(dir.path() / "scenes" / (std::string(name) + ".json")))
        dir.write("scenes/" + std::string(name) + ".json",
                  "{\"scene\": \"" + std::string(name) + "\", \"objects\": []}");
  }
  const std::filesystem::path& path() const { return dir.path(); }

 private:
  testing_support::TempDir dir;
};

class StuntHost : public testing_support::TestGame {
 public:
  explicit StuntHost(int memoryMB = 4096, const std::filesystem::path& content = {})
      : TestGame(options(memoryMB, content)) {
    // A player who chose the controls on an earlier run: the first-run panel, which holds the
    // level until it is answered, comes only where a test clears this.
    settings().setInt("SetControlDB", 1);
  }

  // Boots into the mode scene with level n and waits through the 3 s loading screen.
  game::IngameManager& start(int level, const std::string& scene = "Game", int vehicle = 0) {
    settings().setInt("mode", scene == "Game" ? 0 : 1);
    bootLevel(scene, level, vehicle);
    manager = world().findObjectOfType<game::IngameManager>();
    EXPECT_NE(manager, nullptr);
    // The first-run controls panel holds the level: it is answered as a player would.
    advanceUntil(
        [this] {
          if (showing(manager->SetControls1stTime)) {
            controlsPanelShown = true;
            manager->SetButtonControls();
          }
          return manager->Player.get() != nullptr;
        },
        4.0);
    EXPECT_TRUE(manager->Player) << "no vehicle spawned";
    frames(1);  // the vehicle's own scripts start
    return *manager;
  }
  game::IngameManager& m() { return *manager; }
  game::PlayerScript& player() { return *manager->playerScript(); }
  engine::RigidBody& body() { return *manager->Player->getComponent<engine::RigidBody>(); }
  engine::Image& gauge() { return *manager->levelscript->FuelImg; }

  // The bot drives the player's car along the level's checkpoint path.
  engine::DrivingBot& autopilot(float cruiseKmh = 0.0f) {
    auto& bot = manager->Player->addComponent<engine::DrivingBot>();
    bot.cruiseSpeed = cruiseKmh;
    bot.setPathFrom(manager->levelscript->checkpoints.get());
    return bot;
  }
  // Drives until the finish is crossed or the run stops on a panel; true when finished.
  bool driveToFinish(double maxSeconds = 200.0) {
    autopilot();
    advanceUntil(
        [this] {
          return manager->GameFinished || showing(manager->timeFinishedPanel) || showing(manager->FuelFinishedPanel);
        },
        maxSeconds);
    return manager->GameFinished;
  }

  game::IngameManager* manager = nullptr;
  bool controlsPanelShown = false;  // start() met the first-run controls panel and answered it
};

}  // namespace stunt_test

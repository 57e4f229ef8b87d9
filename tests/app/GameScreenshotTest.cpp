// The real game in a window: the main menu, the garage, a stunt level and a race come out as real pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/ui/Button.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/RotateCamera.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/modes/stunt/IngameManager.h"
#include "support/TempDir.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// Spread of brightness over a sample of the frame: a blank or single-colour frame has none.
double brightnessVariance(const Pixels& rgba) {
  double sum = 0.0, squares = 0.0;
  size_t n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 61) {
    const double y = 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
    sum += y;
    squares += y * y;
    ++n;
  }
  if (n == 0) return 0.0;
  const double mean = sum / static_cast<double>(n);
  return squares / static_cast<double>(n) - mean * mean;
}

// Share of pixels that differ by more than a little.
double changedShare(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++changed;
  return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
}

class GameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Class-wide values outlive scenes: start as an app launch that is not the first, so no
    // interstitial covers a level as it loads.
    game::RewardOccasion::clearAll();
    game::LevelLoadAd::LoadAdBool = false;
    game::IngameManager::LevelCompleteboolad = false;
    game::RotateCamera::isDrag = false;
    game::RotateCamera::isMousePressed = false;
#ifdef __SANITIZE_ADDRESS__
    // As for the other window tests: the GL and sound drivers leave memory behind at exit.
    GTEST_SKIP() << "window tests run in the normal build";
#endif
    std::string why;
    engine::WindowOptions o;
    o.vsync = false;
    o.width = 960;
    o.height = 540;
    window_ = engine::GameWindow::open(o, &why);
    if (!window_) GTEST_SKIP() << "no window: " << why;
    host_ = std::make_unique<aerotrack::GameHost>(aerotrack::HostOptions{});
  }
  void TearDown() override {
    host_.reset();  // the world goes before the window whose GL objects drew it
    window_.reset();
  }

  engine::World& world() { return host_->world(); }
  std::string scene() { return world().activeScene() ? world().activeScene()->name() : "none"; }

  void bootToMenu() {
    std::string error;
    ASSERT_TRUE(host_->boot(&error)) << error;
    ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "MainMenu"; }, 6.0)) << "still in " << scene();
    host_->advance(0.5);  // the menu's loading panel goes
  }
  void press(const std::string& name) {
    engine::GameObject* o = world().findAnywhere(name);
    ASSERT_NE(o, nullptr) << "no " << name;
    auto* b = o->getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name << " has no Button";
    ASSERT_TRUE(b->pressable()) << name << " cannot be pressed now";
    b->click();
    host_->frame();
  }
  bool visible(const std::string& name) {
    engine::GameObject* o = world().findAnywhere(name);
    return o && o->activeInHierarchy();
  }
  // Windowed frames, as the game runs them, then the picture and its pixels.
  Pixels shoot(const std::string& name, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      window_->pollEvents(world());
      host_->frame();
      window_->draw(world());
    }
    const std::filesystem::path file = dir_.path() / (name + ".png");
    std::string why;
    EXPECT_TRUE(window_->saveScreenshot(file, &why)) << why;
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << name;
    keep(file);
    Pixels px = window_->framePixels();
    EXPECT_EQ(px.size(), 960u * 540u * 4u) << name;
    EXPECT_GT(brightnessVariance(px), 100.0) << name << " is blank";
    return px;
  }
  // With AEROTRACK_TEST_SHOTS set, a copy of each picture stays there for a person to look at.
  static void keep(const std::filesystem::path& shot) {
    const char* dir = std::getenv("AEROTRACK_TEST_SHOTS");
    if (!dir || !*dir) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::copy_file(shot, std::filesystem::path(dir) / shot.filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<aerotrack::GameHost> host_;
};

}  // namespace

TEST_F(GameScreenshotTest, MainMenuAndThePaintedGarage) {
  bootToMenu();
  if (visible("PrivacyPolicyDialogue")) press("PolicyYesBtn");
  EXPECT_FALSE(visible("PrivacyPolicyDialogue"));
  const Pixels menu = shoot("main_menu");

  press("GarageBtn");
  auto* manager = world().findObjectOfType<game::MainMenuManager>(true);
  ASSERT_NE(manager, nullptr);
  while (manager->currentVehicle < 4) press("NextCarBtn");
  ASSERT_EQ(manager->currentVehicle, 4);
  const std::string problem = engine::invokeOperation(world().registry(), *manager, "ChangeColor", engine::OpArg{8});
  EXPECT_TRUE(problem.empty()) << problem;
  host_->advance(1.0);  // the showroom turns and the paint settles
  const Pixels garage = shoot("garage");

  EXPECT_GT(changedShare(menu, garage), 0.05) << "the garage looks like the menu";
}

TEST_F(GameScreenshotTest, StuntLevelOneWhileDriving) {
  bootToMenu();
  if (visible("PrivacyPolicyDialogue")) press("PolicyYesBtn");
  const Pixels menu = shoot("menu_before_level");
  press("MenuPlayBtn");
  press("StuntModeBtn");
  press("StuntLevel1");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "Game"; }, 5.0)) << "still in " << scene();
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, 5.0)) << "no intro to skip";
  press("SkipButton");
  // A first play asks for the steering controls: the driving buttons.
  if (visible("ButtonsBtn")) press("ButtonsBtn");
  world().input().setHeld("accelerate", true);
  host_->advance(3.0);
  EXPECT_TRUE(visible("TimerBack"));
  EXPECT_TRUE(visible("FuelBar"));
  EXPECT_TRUE(visible("AccelBtn"));
  const Pixels driving = shoot("stunt_level1");
  world().input().setHeld("accelerate", false);

  EXPECT_GT(changedShare(menu, driving), 0.05) << "the level looks like the menu";
}

TEST_F(GameScreenshotTest, RaceLevelOneAtTheLightsAndRacing) {
  bootToMenu();
  if (visible("PrivacyPolicyDialogue")) press("PolicyYesBtn");
  host_->settings().setInt("UnlockedLevels", 9);  // the race mode is open
  game::RaceModeIGM::LevelCompleteboolad = false;
  press("MenuPlayBtn");
  press("RaceModeBtn");
  press("RaceLevel1");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "SecondMode"; }, 5.0)) << "still in " << scene();
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("LightsPanel"); }, 8.0)) << "no start lights";
  host_->advance(2.0);  // two red lights, the intro camera flying in behind the grid
  const Pixels lights = shoot("race_lights");
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("AccelBtn"); }, 3.0)) << "the race did not start";
  world().input().setHeld("accelerate", true);
  host_->advance(3.0);
  EXPECT_TRUE(visible("TimeShow"));
  EXPECT_TRUE(visible("PauseBtn"));
  const Pixels racing = shoot("race_level1");
  world().input().setHeld("accelerate", false);

  EXPECT_GT(changedShare(lights, racing), 0.05) << "the race looks like its start";
}

// One run of the game from the command line: headless with or without a script, or windowed.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "apps/aerotrack/GameHost.h"

namespace engine {
class GameWindow;
}

namespace aerotrack {

struct AppOptions {
  // The longest --seconds and --screenshot-after, seconds (a day): every run ends.
  static constexpr double kMaxSeconds = 86400.0;
  HostOptions host;
  bool headless = false;
  std::string script;
  double seconds = -1.0;  // headless without a script: 3 s; windowed: until closed
  std::string screenshotFile;
  double screenshotAfter = 3.0;
  std::string replayFile;  // play this recorded level run instead of the game
};

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  // Returns the process exit status.
  int run();

 private:
  int runScript(GameHost& host);
  int runFree(GameHost& host);
  int runReplay();
  bool takeScreenshot(const std::string& file, std::string* error);

  AppOptions options_;
  std::unique_ptr<engine::GameWindow> window_;
};

}  // namespace aerotrack

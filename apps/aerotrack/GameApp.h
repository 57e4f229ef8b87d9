// One run of the game from the command line: headless with or without a script, or windowed.
#pragma once
#include <filesystem>
#include <string>

#include "apps/aerotrack/GameHost.h"

namespace aerotrack {

struct AppOptions {
  HostOptions host;
  bool headless = false;
  std::string script;
  double seconds = 3.0;
  std::string screenshotFile;
  double screenshotAfter = 3.0;
};

class GameApp {
 public:
  explicit GameApp(AppOptions options) : options_(std::move(options)) {}
  // Returns the process exit status.
  int run();

 private:
  int runHeadless(GameHost& host);
  AppOptions options_;
};

}  // namespace aerotrack

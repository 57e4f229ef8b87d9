// One run of the game from the command line: headless with or without a script, or windowed.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "apps/aerotrack/GameHost.h"

namespace engine {
class GameWindow;
struct ReplayData;
}  // namespace engine

namespace game {
class ReplayPlayer;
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
  // A recorded run played in a world of its own (in the window when there is one); the exit
  // status of a replay. One from the command line takes its --screenshot, --screenshot-after
  // seconds into the replay.
  int playReplay(const engine::ReplayData& data, bool fromCommandLine);
  // False when the player stopped watching.
  bool playFrames(GameHost& host, game::ReplayPlayer& player, std::string screenshot);
  static int replayResult(const game::ReplayPlayer& player, bool watching);
  // The result panel asked to watch the run just finished: it plays, then the game goes on
  // (true when it played).
  bool watchAskedReplay(GameHost& host);
  bool takeScreenshot(const std::string& file, std::string* error);

  AppOptions options_;
  std::unique_ptr<engine::GameWindow> window_;
};

}  // namespace aerotrack

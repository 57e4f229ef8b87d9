// A level played by the driving bot in a headless game, recorded as the game records its runs,
// and the game program run on a replay file in a process of its own.
#pragma once
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "apps/aerotrack/ScriptRunner.h"
#include "engine/platform/ReplayFile.h"
#include "game/foundation/LevelController.h"
#include "game/foundation/LevelRun.h"
#include "game/foundation/ReplayRecorder.h"
#include "game/modes/race/RaceModeIGM.h"
#include "support/LaunchValues.h"

namespace testing_support {

struct BotLevel {
  std::string scene;  // "Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode"
  int level = 1;
};

// What a player does before the bot can drive: the intro skipped, the race's lights, the
// derby's start button.
inline std::string botStart(const std::string& scene) {
  if (scene == "SecondMode") return "wait 10.8\nautopilot on\n";
  if (scene == "BikeMode") return "wait-frames 1\npress SkipButton\nautopilot on\n";
  if (scene == "DerbyMode") return "wait-frames 2\npress StartBtn\nwait 4.1\nautopilot on\n";
  return "wait 3.2\npress SkipButton\nautopilot on\n";
}

struct BotRun {
  std::optional<engine::ReplayData> record;  // empty when not recording, or the bot could not drive
  bool started = false;                      // the bot took the wheel
  long frames = 0;
  double gameSeconds = 0.0;
};

// Plays the level from its load (as the menu enters it: the scene requested in a frame) until its
// result, or until maxSteps fixed steps when that comes first (a record then ends "cut"), with
// or without the game's recording of the run.
inline BotRun playBotRun(const BotLevel& level, std::uint32_t maxSteps, bool record = true, double frameDt = 1.0 / 60.0,
                         const std::function<void(aerotrack::GameHost&)>& setUp = nullptr) {
  startALaterLaunch();
  game::RaceModeIGM::restartFirstTime = false;  // the race plays at once, without its first reload
  aerotrack::HostOptions o;
  o.device.memoryMB = 4096;
  o.recordRuns = record;
  o.frameDt = frameDt;
  aerotrack::GameHost host(o);
  host.settings().setInt("CurrentLevel", level.level);
  host.settings().setInt("mode", level.scene == "HurdelMode" ? 1 : 0);
  host.settings().setInt("TotalPoints", 700);
  host.settings().setInt("SetControlDB", 1);
  if (setUp) setUp(host);
  BotRun out;
  game::ReplayRecorder* recorder = host.recorder();
  if (recorder) {
    recorder->setStepLimit(maxSteps);
    recorder->onFinished = [&out](const engine::ReplayData& run) { out.record = run; };
  }
  engine::World& w = host.world();
  if (!host.readBuildList(nullptr) || !w.loadScene(level.scene)) return out;
  host.frame();
  const double start = w.time().unscaledTime;
  const double fixedStart = w.time().fixedTime;
  aerotrack::ScriptRunner runner(host);
  runner.autopilot = [&host](bool on, std::string* why) {
    if (!aerotrack::Autopilot::set(host.world(), on, why)) return false;
    if (game::ReplayRecorder* r = host.recorder()) r->autopilot(on);
    return true;
  };
  runner.afterFrame = [&out] { ++out.frames; };
  std::istringstream script(botStart(level.scene));
  if (runner.run(script, "bot-start") != 0) return out;
  out.started = true;
  game::LevelController* controller = w.activeScene() ? game::LevelRun::controllerIn(*w.activeScene()) : nullptr;
  const double lastFixed = fixedStart + maxSteps * w.time().fixedDeltaTime - 1e-6;
  auto ended = [&] { return !controller || controller->runOutcome() || w.time().fixedTime >= lastFixed; };
  const double wallLimit = start + maxSteps * w.time().fixedDeltaTime * 3.0 + 30.0;
  while (!ended() && w.time().unscaledTime < wallLimit) {
    host.frame();
    ++out.frames;
  }
  if (recorder && !out.record) host.frame();  // the recorder ends a cut run at the end of a frame
  out.gameSeconds = w.time().unscaledTime - start;
  return out;
}

inline std::optional<engine::ReplayData> recordBotRun(const BotLevel& level, std::uint32_t maxSteps,
                                                      double frameDt = 1.0 / 60.0) {
  return playBotRun(level, maxSteps, true, frameDt).record;
}

#ifdef AEROTRACK_EXE
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the game program with these arguments (quoted for the shell), its output and exit status.
inline ProgramRun runGame(const std::string& args) {
  ProgramRun r;
  const std::string command = std::string("'") + AEROTRACK_EXE + "' " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), static_cast<int>(buf.size()), p)) r.output += buf.data();
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
#endif

}  // namespace testing_support

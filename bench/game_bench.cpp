// Whole-game costs as the headless game binary runs them (in CPU time): levels played by the bot through the
// script driver, the loads of every level of every mode, and what the script's waits cost.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "apps/aerotrack/ScriptRunner.h"
#include "bench/BenchGame.h"
#include "bench/ThreadClock.h"
#include "engine/core/World.h"
#include "engine/vehicles/CarController.h"
#include "game/modes/race/RaceModeIGM.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bench::cpuSeconds;

aerotrack::HostOptions hostOptions(const fs::path& content = {}) { return bench_game::quietHost(content); }

// Class-wide values outlive scenes: every run starts as an app launch that is not the first, with
// no ads between levels (unless `firstRaceEntry`, which lets the race scene reload itself once).
void resetClassValues(bool firstRaceEntry = false) {
  bench_game::startALaterLaunch();
  game::RaceModeIGM::restartFirstTime = firstRaceEntry;
}

// The game's content with level 8 of the race scene given two more opponents: an eight-car
// field. The extra cars take the lanes of the first and the last opponent (and so their routes)
// and start a row behind them.
class EightCarContent {
 public:
  EightCarContent() {
    const fs::path real = aerotrack::GameHost::defaultContentDir();
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir_.path() / e.path().filename());
    fs::create_directories(dir_.path() / "scenes");
    for (const auto& e : fs::directory_iterator(real / "scenes"))
      if (e.path().filename() != "SecondMode.json")
        fs::create_symlink(e.path(), dir_.path() / "scenes" / e.path().filename());
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(real / "scenes" / "SecondMode.json"));
    for (auto& level : scene["objects"]) {
      if (level["name"] != "Level8") continue;
      for (auto& component : level["components"]) {
        if (component["type"] == "LevelDataRaceModeScript") component["fields"]["totalAICars"] = 7;
        if (component["type"] == "RaceCircuit") component["fields"]["lanes"] = {5, 4, 3, 1, 0, 5, 0};
      }
    }
    std::ofstream(dir_.path() / "scenes" / "SecondMode.json") << scene.dump();
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

// One headless run of a scene from its load to the end of a script, as the game binary runs a
// script: the script driver, the autopilot hook, every frame of the fixed frame time.
struct Run {
  double cpu = 0.0;  // CPU seconds from the load to the end of the script
  double gameSeconds = 0.0;
  long frames = 0;
  int status = -1;
  int cars = 0;    // cars on the road at the end
  int points = 0;  // total points at the end
};

// The keys the menu writes before a level, in a store that has answered the first-run controls
// question (which would hold a stunt level until answered).
void chooseLevel(aerotrack::GameHost& host, const std::string& scene, int level) {
  host.settings().setInt("CurrentLevel", level);
  host.settings().setInt("mode", scene == "HurdelMode" ? 1 : 0);
  host.settings().setInt("SetControlDB", 1);
}

Run playScript(const fs::path& content, const std::string& scene, int level, const std::string& script) {
  aerotrack::GameHost host(hostOptions(content));
  resetClassValues();
  chooseLevel(host, scene, level);
  host.settings().setInt("TotalPoints", 700);
  aerotrack::ScriptRunner runner(host);
  runner.autopilot = [&host](bool on, std::string* why) { return aerotrack::Autopilot::set(host.world(), on, why); };
  Run r;
  runner.afterFrame = [&r] { ++r.frames; };
  const double t0 = cpuSeconds();
  if (!host.bootInto(scene, nullptr)) return r;
  std::istringstream in(script);
  r.status = runner.run(in, "bench");
  r.cpu = cpuSeconds() - t0;
  r.gameSeconds = host.world().time().unscaledTime;
  r.points = host.settings().getInt("TotalPoints", 0);
  r.cars = static_cast<int>(host.world().findObjectsOfType<engine::CarController>(true).size());
  return r;
}

const char* kRaceScript =
    "wait 10.8\n"
    "autopilot on\n"
    "wait-active MissionCompletePanel 120\n";
const char* kBikeScript =
    "wait-frames 1\n"
    "press SkipButton\n"
    "autopilot on\n"
    "wait-active MissionCompletePanel 120\n";
const char* kStuntScript =
    "wait 3.2\n"
    "press SkipButton\n"
    "autopilot on\n"
    "wait-active MissionCompletePanel 120\n";

const char* scriptFor(const std::string& scene) {
  return scene == "SecondMode" ? kRaceScript : scene == "BikeMode" ? kBikeScript : kStuntScript;
}

// The level played by the bot once an iteration, from its load to its complete panel: the mean
// game time, the speed over all runs, and the cars on the road at the end. Returns the last run.
Run playRuns(benchmark::State& state, const fs::path& content, const std::string& scene, int level) {
  double game = 0.0, cpu = 0.0;
  Run r;
  for (auto _ : state) {
    r = playScript(content, scene, level, scriptFor(scene));
    if (r.status != 0) state.SkipWithError("the bot did not finish the level");
    state.SetIterationTime(r.cpu);
    game += r.gameSeconds;
    cpu += r.cpu;
  }
  state.counters["cars"] = r.cars;
  state.counters["game_s"] = game / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["x_realtime"] = cpu > 0.0 ? game / cpu : 0.0;
  return r;
}

// A race level from its load through the intro and the lights to the bot's win, the player's car
// under the bot. Level 8 has the most opponents (five). Target: 800 times real time or more.
void BM_BotRace(benchmark::State& state) { playRuns(state, {}, "SecondMode", static_cast<int>(state.range(0))); }
BENCHMARK(BM_BotRace)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Race level 8 with an eight-car field (seven opponents). Target: 800 times real time or more.
void BM_BotRaceEightCars(benchmark::State& state) {
  const EightCarContent content;
  playRuns(state, content.path(), "SecondMode", 8);
}
BENCHMARK(BM_BotRaceEightCars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A stunt level from its load through the loading screen to the complete panel. Target: 4,000
// times real time or more.
void BM_BotStunt(benchmark::State& state) { playRuns(state, {}, "Game", static_cast<int>(state.range(0))); }
BENCHMARK(BM_BotStunt)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Every level of every mode played once by the bot: when its complete panel came up (game time)
// and the points it paid, which stay the same whatever is made faster, and the speed.
void BM_BotLevel(benchmark::State& state, const std::string& scene, int level) {
  state.counters["points"] = playRuns(state, {}, scene, level).points;
}

// What the script's waits cost: the same race played twice, alternately, once waiting for the
// complete panel with wait-active and once for the same number of frames with wait-frames, which
// looks nothing up. waits_pct is the difference as a share of the run. Target: under 2%.
void BM_ScriptWaits(benchmark::State& state) {
  const Run probe = playScript({}, "SecondMode", 8, kRaceScript);
  const long before = probe.frames;  // frames of "wait 10.8" are the same in both
  const Run waitOnly = playScript({}, "SecondMode", 8, "wait 10.8\n");
  const std::string counted = "wait 10.8\nautopilot on\nwait-frames " + std::to_string(before - waitOnly.frames) + "\n";
  double active = 0.0, frames = 0.0;
  for (auto _ : state) {
    const Run a = playScript({}, "SecondMode", 8, kRaceScript);
    const Run b = playScript({}, "SecondMode", 8, counted);
    if (a.status != 0 || b.status != 0 || a.frames != b.frames) state.SkipWithError("the runs differ");
    active += a.cpu;
    frames += b.cpu;
    state.SetIterationTime(a.cpu);
  }
  state.counters["wait_active_ms"] = active / double(state.iterations()) * 1e3;
  state.counters["wait_frames_ms"] = frames / double(state.iterations()) * 1e3;
  state.counters["waits_pct"] = active > 0.0 ? (active - frames) / active * 100.0 : 0.0;
}
BENCHMARK(BM_ScriptWaits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// A level loaded and set up in a new game: the mode scene built and alive, its level scenes
// added, the tracks built, the vehicles spawned and the loading screen passed (in one long frame,
// so that what is measured is the work). Targets: every level under 10 ms.
bool loadLevel(aerotrack::GameHost& host, const std::string& scene) {
  if (!host.bootInto(scene, nullptr)) return false;
  engine::World& w = host.world();
  host.frame(0.02);
  for (int i = 0; i < 4 && w.sceneLoadPending(); ++i) host.frame(0.02);
  host.frame(3.0);
  return w.findWithTag("Player") != nullptr;
}

void BM_LoadLevel(benchmark::State& state, const std::string& scene, int level, bool firstRaceEntry) {
  spdlog::set_level(spdlog::level::err);
  std::unique_ptr<aerotrack::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();
    host.reset();  // tearing the last one down is not part of the load
    host = std::make_unique<aerotrack::GameHost>(hostOptions());
    resetClassValues(firstRaceEntry);
    chooseLevel(*host, scene, level);
    state.ResumeTiming();
    if (!loadLevel(*host, scene)) state.SkipWithError("the level was not set up");
  }
}

// The main menu as the game enters it: in a new game, and again on the way back from a level.
// Target: under 5 ms.
void BM_LoadMainMenu(benchmark::State& state) {
  spdlog::set_level(spdlog::level::err);
  aerotrack::GameHost host(hostOptions());
  host.bootInto("MainMenu", nullptr);
  for (auto _ : state) {
    const bool ok = host.world().loadSceneNow("MainMenu");
    host.frame(0.02);
    if (!ok) state.SkipWithError("no main menu");
  }
}
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

// The online race's scene as a player's game enters it: built and alive, its track laid out (its
// first frame creates the cars through the room, and without one leaves for the main menu: not
// measured here). Target: under 10 ms.
void BM_LoadMultiplayerScene(benchmark::State& state) {
  spdlog::set_level(spdlog::level::err);
  std::unique_ptr<aerotrack::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();
    host.reset();
    host = std::make_unique<aerotrack::GameHost>(hostOptions());
    resetClassValues();
    state.ResumeTiming();
    if (!host->bootInto("MultiplayerScene", nullptr) || !host->world().findWithTag("finish"))
      state.SkipWithError("the scene has no track");
  }
}
BENCHMARK(BM_LoadMultiplayerScene)->Unit(benchmark::kMillisecond);

void registerLoads() {
  struct Mode {
    const char* scene;
    int first, last;
  };
  for (const Mode m :
       {Mode{"Game", 1, 10}, Mode{"HurdelMode", 1, 10}, Mode{"SecondMode", 1, 8}, Mode{"BikeMode", 0, 5}})
    for (int level = m.first; level <= m.last; ++level)
      benchmark::RegisterBenchmark(("BM_LoadLevel/" + std::string(m.scene) + "/" + std::to_string(level)).c_str(),
                                   BM_LoadLevel, std::string(m.scene), level, false)
          ->Unit(benchmark::kMillisecond);
  for (const Mode m :
       {Mode{"Game", 1, 10}, Mode{"HurdelMode", 1, 10}, Mode{"SecondMode", 1, 8}, Mode{"BikeMode", 0, 5}})
    for (int level = m.first; level <= m.last; ++level)
      benchmark::RegisterBenchmark(("BM_BotLevel/" + std::string(m.scene) + "/" + std::to_string(level)).c_str(),
                                   BM_BotLevel, std::string(m.scene), level)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  // The first race of a process: the race scene loads, then reloads itself once.
  benchmark::RegisterBenchmark("BM_LoadLevel/SecondMode/8/first_entry", BM_LoadLevel, std::string("SecondMode"), 8,
                               true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  spdlog::set_level(spdlog::level::err);
  registerLoads();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

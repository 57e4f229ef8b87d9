// What recording costs: levels played by the bot headless with and without the game's recording
// of the run (every frame's input, every step's vehicle input, poses and state hashes), the two
// played alternately: recording_pct from the recorder's work per frame (timed over many frames)
// times the run's frames, side_by_side_pct from the two runs' least CPU times; what packing and safely writing the file
// at the result costs once per run (file_ms: CBOR, deflate, write, fsync, rename); and the size of a replay file
// (file_kb, and kb_per_60s scaled to a 60 s run). Targets: recording under 1% of a headless run; a
// 60 s level's replay under 100 KB.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/physics/PhysicsWorld.h"
#include "game/foundation/LevelRun.h"
#include "support/BotRun.h"
#include "support/TempDir.h"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr std::uint32_t kMaxSteps = 180 * 50;

// A level loaded in a recording game, played until the bot drives the player's vehicle.
struct TimedLevel {
  aerotrack::GameHost host;
  explicit TimedLevel(const aerotrack::HostOptions& o) : host(o) {}
  static std::unique_ptr<TimedLevel> start(const std::string& scene, int level) {
    aerotrack::HostOptions o;
    o.device.memoryMB = 4096;
    o.recordRuns = true;
    auto t = std::make_unique<TimedLevel>(o);
    aerotrack::GameHost& h = t->host;
    h.settings().setInt("CurrentLevel", level);
    h.settings().setInt("mode", scene == "HurdelMode" ? 1 : 0);
    h.settings().setInt("SetControlDB", 1);
    if (!h.readBuildList(nullptr) || !h.world().loadScene(scene)) return nullptr;
    h.frame();
    aerotrack::ScriptRunner runner(h);
    runner.autopilot = [&h](bool on, std::string* why) { return aerotrack::Autopilot::set(h.world(), on, why); };
    std::istringstream script(testing_support::botStart(scene) + "wait 2\n");
    if (runner.run(script, "bot") != 0 || !h.recorder()->recording()) return nullptr;
    return t;
  }
};

// The recorder's work for one frame (its start-of-frame input, the frame's fixed steps, its end)
// on a level whose player vehicle is driving: CPU seconds per frame, over a few runs of 150 s one
// after the other as a game records them (the first into memory the process has not used yet).
// Timed over many frames at once, it is not lost in the noise of whole runs on a busy machine.
double recorderSecondsPerFrame(const std::string& scene, int level) {
  std::unique_ptr<TimedLevel> t = TimedLevel::start(scene, level);
  if (!t) return 0.0;
  game::ReplayRecorder& r = *t->host.recorder();
  engine::Scene& loaded = *t->host.world().activeScene();
  constexpr int kRuns = 7, kFrames = 150 * 60;
  double seconds = 0.0;
  for (int run = 0; run < kRuns; ++run) {
    r.sceneLoaded(loaded, true);  // the next run of the level
    const double t0 = cpuSeconds();
    for (int f = 0; f < kFrames; ++f) {
      r.preUpdate();
      for (int s = 0; s < (f % 6 == 5 ? 0 : 1); ++s) r.fixedStep(0.02);  // 50 steps in 60 frames
      r.endFrame();
    }
    seconds += cpuSeconds() - t0;
    // Every frame timed was recorded (a run that ended on the way would time nothing).
    if (!r.recording() || r.current().frameDts.size() != std::size_t(kFrames)) return -1.0;
  }
  return seconds / (kRuns * kFrames);
}

// What the recorder does as a level's scene loads: it takes the world (clock, random state,
// settings, class-wide values) and finds the level's controller. CPU seconds, once per run.
double recorderSecondsPerLoad(const std::string& scene, int level) {
  std::unique_ptr<TimedLevel> t = TimedLevel::start(scene, level);
  if (!t) return 0.0;
  game::ReplayRecorder& r = *t->host.recorder();
  engine::Scene& loaded = *t->host.world().activeScene();
  constexpr int kLoads = 2000;
  const double t0 = cpuSeconds();
  for (int i = 0; i < kLoads; ++i) {
    r.sceneWillLoad(scene, true);
    r.sceneLoaded(loaded, true);
  }
  return (cpuSeconds() - t0) / kLoads;
}

// One hash of every body's state (taken each second of a recorded run): CPU seconds, and the
// number of bodies hashed.
std::pair<double, std::size_t> stateHashSeconds(const std::string& scene, int level) {
  std::unique_ptr<TimedLevel> t = TimedLevel::start(scene, level);
  if (!t) return {0.0, 0};
  const engine::World& w = t->host.world();
  constexpr int kHashes = 20000;
  std::uint64_t sum = 0;
  const double t0 = cpuSeconds();
  for (int i = 0; i < kHashes; ++i) sum += game::LevelRun::stateHash(w);
  const double seconds = (cpuSeconds() - t0) / kHashes;
  benchmark::DoNotOptimize(sum);
  return {seconds, engine::PhysicsWorld::of(w)->bodies().size()};
}

void BM_Recording(benchmark::State& state, const std::string& scene, int level) {
  testing_support::TempDir dir;
  double plain = 0.0, game = 0.0, file = 0.0;
  // The least CPU time each way: other programs' load only ever adds to a run's time.
  double plainLeast = 1e9, recordedLeast = 1e9;
  long framesRun = 0;
  std::uintmax_t bytes = 0;
  bool recordFirst = false;
  for (auto _ : state) {
    // The pair's order alternates, so a machine that speeds up or slows down favours neither.
    double p = 0.0, r = 0.0;
    testing_support::BotRun a, b;
    for (int k = 0; k < 2; ++k) {
      const bool rec = (k == 0) == recordFirst;
      const double t0 = cpuSeconds();
      (rec ? b : a) = testing_support::playBotRun({scene, level}, kMaxSteps, rec);
      (rec ? r : p) = cpuSeconds() - t0;
    }
    recordFirst = !recordFirst;
    const double t2 = cpuSeconds();
    std::string why;
    if (b.record && !engine::ReplayFile::write(dir / "run.replay", *b.record, &why)) state.SkipWithError(why.c_str());
    const double t3 = cpuSeconds();
    if (!a.started || !b.record || a.frames != b.frames) state.SkipWithError("the runs differ");
    plain += p;
    plainLeast = std::min(plainLeast, p);
    recordedLeast = std::min(recordedLeast, r);
    file += t3 - t2;
    game = b.gameSeconds;
    framesRun = b.frames;
    bytes = std::filesystem::file_size(dir / "run.replay");
    state.SetIterationTime(r);
  }
  const double n = double(state.iterations());
  const double perFrame = recorderSecondsPerFrame(scene, level);
  if (perFrame < 0.0) state.SkipWithError("the recorder stopped recording while timed");
  const double perLoad = recorderSecondsPerLoad(scene, level);
  state.counters["recorder_us_per_frame"] = perFrame * 1e6;
  state.counters["recorder_us_at_load"] = perLoad * 1e6;
  const auto [hash, bodies] = stateHashSeconds(scene, level);
  state.counters["state_hash_us"] = hash * 1e6;
  state.counters["bodies"] = double(bodies);
  state.counters["frames"] = double(framesRun);
  state.counters["game_s"] = game;
  state.counters["run_ms"] = plain / n * 1e3;
  // The recorder's work for the run's frames and its load against the run without it.
  state.counters["recording_pct"] = (perFrame * double(framesRun) + perLoad) / plainLeast * 100.0;
  // The two whole runs side by side (the least CPU time of each, since other programs' load only
  // adds to a run): a check on the figure above, within this machine's noise of a few percent.
  state.counters["side_by_side_pct"] = (recordedLeast - plainLeast) / plainLeast * 100.0;
  state.counters["file_ms"] = file / n * 1e3;
  state.counters["file_kb"] = double(bytes) / 1024.0;
  state.counters["kb_per_60s"] = game > 0.0 ? double(bytes) / 1024.0 * 60.0 / game : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  spdlog::set_level(spdlog::level::err);
  struct Level {
    const char* scene;
    int level;
  };
  for (const Level l : {Level{"Game", 1}, Level{"Game", 10}, Level{"SecondMode", 1}, Level{"SecondMode", 8},
                        Level{"DerbyMode", 1}, Level{"BikeMode", 3}})
    benchmark::RegisterBenchmark(("BM_Recording/" + std::string(l.scene) + "/" + std::to_string(l.level)).c_str(),
                                 BM_Recording, std::string(l.scene), l.level)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

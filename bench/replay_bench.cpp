// What recording costs: levels played by the bot headless with and without the game's recording
// of the run (every frame's input, every step's vehicle input, poses and state hashes, and the
// file written at the end), the two stepped alternately; and the size of a replay file.
// Targets: recording under 1% of a headless run; a 60 s level's replay under 100 KB.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <time.h>

#include <filesystem>

#include "support/BotRun.h"
#include "support/TempDir.h"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr std::uint32_t kMaxSteps = 180 * 50;

void BM_Recording(benchmark::State& state, const std::string& scene, int level) {
  testing_support::TempDir dir;
  double plain = 0.0, recorded = 0.0, game = 0.0;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    const double t0 = cpuSeconds();
    const auto a = testing_support::playBotRun({scene, level}, kMaxSteps, false);
    const double t1 = cpuSeconds();
    auto b = testing_support::playBotRun({scene, level}, kMaxSteps, true);
    std::string why;
    // Writing the file is part of what a recorded run costs.
    if (b.record && !engine::ReplayFile::write(dir / "run.replay", *b.record, &why)) state.SkipWithError(why.c_str());
    const double t2 = cpuSeconds();
    if (!a.started || !b.record || a.frames != b.frames) state.SkipWithError("the runs differ");
    plain += t1 - t0;
    recorded += t2 - t1;
    game = b.gameSeconds;
    bytes = std::filesystem::file_size(dir / "run.replay");
    state.SetIterationTime(t2 - t1);
  }
  state.counters["game_s"] = game;
  state.counters["file_kb"] = double(bytes) / 1024.0;
  state.counters["kb_per_60s"] = game > 0.0 ? double(bytes) / 1024.0 * 60.0 / game : 0.0;
  state.counters["recording_pct"] = plain > 0.0 ? (recorded - plain) / plain * 100.0 : 0.0;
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
        ->Iterations(6);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

// Stunt mode costs: a level played by the bot from scene start to the complete panel, and a level loaded and set up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchGame.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/foundation/LevelDataScript.h"
#include "game/modes/stunt/IngameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_game::quietHost;

bool panelUp(const game::IngameManager& m) { return m.MissionCompletePanel && m.MissionCompletePanel->activeSelf(); }

// Level N of the stunt scene from its start: 3 s of loading, the intro skipped, the bot to the
// finish and 3 s more to the complete panel, at 60 frames a second of game time. Reports how many
// times faster than real time the game ran (target: 500 or more).
void BM_BotPlaysLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    aerotrack::GameHost host(quietHost());
    bench_game::startALaterLaunch();
    host.settings().setInt("CurrentLevel", level);
    host.settings().setInt("SetControlDB", 1);  // a returning player: no first-run controls question
    const auto t0 = Clock::now();
    host.bootInto("Game", nullptr);
    auto* m = host.world().findObjectOfType<game::IngameManager>();
    if (!m || !host.advanceUntil([&] { return m->Player.get() != nullptr; }, 5.0)) {
      state.SkipWithError("the level was not set up");
      break;
    }
    m->SkipBtn();
    m->Player->addComponent<engine::DrivingBot>().setPathFrom(m->levelscript->checkpoints.get());
    const bool done = host.advanceUntil([&] { return panelUp(*m); }, 200.0);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!done) state.SkipWithError("the bot did not finish");
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += host.world().time().unscaledTime;
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_BotPlaysLevel)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The stunt scene with level N loaded and set up: both scenes built and alive, the track pieces
// made, and the set-up routine run (vehicle spawned, intro begun). The 3 s of the loading screen
// pass in one long frame, so what is measured is the work (target: under 50 ms).
void BM_LevelLoadAndSetUp(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::unique_ptr<aerotrack::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();
    host.reset();  // tearing the last one down is not part of the load
    host = std::make_unique<aerotrack::GameHost>(quietHost());
    bench_game::startALaterLaunch();
    host->settings().setInt("CurrentLevel", level);
    host->settings().setInt("SetControlDB", 1);  // a returning player: no first-run controls question
    state.ResumeTiming();
    host->bootInto("Game", nullptr);
    host->frame(0.02);  // the level scene is added at the end of the first frame
    host->frame(3.0);   // the set-up routine runs
    auto* m = host->world().findObjectOfType<game::IngameManager>();
    if (!m || !m->Player) state.SkipWithError("the level was not set up");
  }
  host.reset();
}
BENCHMARK(BM_LevelLoadAndSetUp)->DenseRange(1, 10, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

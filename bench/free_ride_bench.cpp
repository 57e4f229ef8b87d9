// City free ride costs: the city scene loaded and started, its layout alone, and the bot roaming it headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "bench/BenchGame.h"
#include "engine/track/CityLayout.h"

namespace {

using Clock = std::chrono::steady_clock;

aerotrack::HostOptions quietHost(std::uint64_t seed = 1) { return bench_game::quietHost({}, seed); }

// "Scene Day Bike" from its file to its first frame: the city laid out and merged, its colliders
// made, the bike and the bot's ride in place (target: under 50 ms).
void BM_CitySceneLoad(benchmark::State& state) {
  std::unique_ptr<aerotrack::GameHost> host;
  for (auto _ : state) {
    state.PauseTiming();
    host.reset();
    host = std::make_unique<aerotrack::GameHost>(quietHost());
    state.ResumeTiming();
    if (!host->bootInto("Scene Day Bike", nullptr)) state.SkipWithError("the city did not load");
    host->frame();
  }
  host.reset();
}
BENCHMARK(BM_CitySceneLoad)->Unit(benchmark::kMillisecond);

// The layout of the shipped city's numbers alone, without meshes or physics.
void BM_CityLayout(benchmark::State& state) {
  engine::CityStyle s;
  s.seed = 7;
  s.parks = 5;
  s.ramps = 14;
  for (auto _ : state) benchmark::DoNotOptimize(engine::CityLayout(s).pieces().size());
}
BENCHMARK(BM_CityLayout)->Unit(benchmark::kMillisecond);

// The bot rides the city for 120 s of game time at 60 frames a second; reports how many times
// faster than real time the game ran (target: 1,000 or more).
void BM_BotRoamsTheCity(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    aerotrack::GameHost host(quietHost(seed++));
    host.bootInto("Scene Day Bike", nullptr);
    host.frame();
    if (!aerotrack::Autopilot::set(host.world(), true, nullptr)) state.SkipWithError("no bike to ride");
    const double before = host.world().time().unscaledTime;
    const auto t0 = Clock::now();
    host.advance(120.0);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += host.world().time().unscaledTime - before;
  }
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_BotRoamsTheCity)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Derby costs: the arena with the most opponents played by the derby bot, from the countdown to the end of the fight.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchGame.h"
#include "bench/ThreadClock.h"
#include "game/modes/derby/DerbyBot.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::cpuSeconds;
using bench_game::quietHost;

// The busiest arena: the level whose arena brings the most opponents.
int busiestArena(game::DerbyModeIGM& m) {
  int best = 1, most = -1;
  for (int n = 1; n <= m.levelCount(); ++n)
    if (auto* data = m.LevlesScript[static_cast<size_t>(n)].get(); data && data->totalAICars > most)
      best = n, most = data->totalAICars;
  return best;
}

bool decided(const game::DerbyModeIGM& m) {
  return m.GameFinished || (m.timeFinishedPanel && m.timeFinishedPanel->activeSelf());
}

// The busiest arena from its scene start: the countdown, then the bot against every opponent until
// the level is won, lost or out of time, at 60 frames a second of game time. Reports how many times
// faster than real time the game ran (target: 500 or more), by the clock on the wall and, beside it,
// by the processor time the run took (what a machine shared with other work still shows), and how
// many cars were still left.
void BM_BotPlaysBusiestArena(benchmark::State& state) {
  int level = 1;
  {
    aerotrack::GameHost probe(quietHost());
    bench_game::startALaterLaunch();
    probe.settings().setInt("CurrentLevel", 1);
    probe.bootInto("DerbyMode", nullptr);
    if (auto* m = probe.world().findObjectOfType<game::DerbyModeIGM>()) level = busiestArena(*m);
  }
  double gameSeconds = 0.0, wallSeconds = 0.0, cpuTotal = 0.0, carsLeft = 0.0;
  for (auto _ : state) {
    aerotrack::GameHost host(quietHost());
    bench_game::startALaterLaunch();
    host.settings().setInt("CurrentLevel", level);
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    host.bootInto("DerbyMode", nullptr);
    host.frame();
    host.frame();  // the controller and the cars' scripts start
    auto* m = host.world().findObjectOfType<game::DerbyModeIGM>();
    if (!m || !m->Player) {
      state.SkipWithError("the arena was not set up");
      break;
    }
    m->startTheRace();
    m->Player->addComponent<game::DerbyBot>();
    host.advanceUntil([&] { return decided(*m); }, static_cast<double>(m->timer) + 15.0);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpuTotal += cpuSeconds() - c0;
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += host.world().time().unscaledTime;
    carsLeft += static_cast<double>(m->AICar.size());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["arena"] = level;
  state.counters["game_s"] = gameSeconds / n;
  state.counters["cars_left"] = carsLeft / n;
  state.counters["x_realtime"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  state.counters["x_realtime_cpu"] = cpuTotal > 0.0 ? gameSeconds / cpuTotal : 0.0;
}
BENCHMARK(BM_BotPlaysBusiestArena)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// The settings store's crash drill at length: a thousand kills of a writer at random moments, each
// followed by the integrity check and a look for every acknowledged write. Exits 1 on the first
// failure, naming the round and the seed (AEROTRACK_CRASH_SEED replays it).
#include <benchmark/benchmark.h>

#include "support/StoreCrashDrill.h"
#include "support/TempDir.h"

namespace {

bool failed = false;

void BM_KillTheWriterAndReopen(benchmark::State& state) {
  testing_support::TempDir dir;
  testing_support::StoreCrashDrill drill(dir / "settings.db", 1);
  for (auto _ : state) {
    const std::string failure = drill.round();
    if (!failure.empty()) {
      failed = true;
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  state.counters["kills"] = drill.kills();
  state.counters["acknowledged"] = static_cast<double>(drill.acknowledged());
  state.counters["seed"] = drill.seed();
}
BENCHMARK(BM_KillTheWriterAndReopen)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

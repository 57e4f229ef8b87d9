// Front-end speed: loading the main menu from its file, and one frame of a thousand objects.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"

namespace {

// Read, parse and build the scene tree, without bringing it to life (target: under 20 ms).
void BM_BuildMainMenuFromFile(benchmark::State& state) {
  aerotrack::GameHost host(aerotrack::HostOptions{});
  spdlog::set_level(spdlog::level::err);
  for (auto _ : state) {
    auto scene = host.world().loader().buildScene("MainMenu", 1);
    benchmark::DoNotOptimize(scene.get());
  }
}
BENCHMARK(BM_BuildMainMenuFromFile)->Unit(benchmark::kMillisecond);

// The whole load as the game does it: build, replace the running scene, wake every object.
void BM_LoadMainMenuScene(benchmark::State& state) {
  aerotrack::GameHost host(aerotrack::HostOptions{});
  spdlog::set_level(spdlog::level::err);
  for (auto _ : state) {
    const bool ok = host.world().loadSceneNow("MainMenu");
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LoadMainMenuScene)->Unit(benchmark::kMillisecond);

struct Spinner : engine::Component {
  float angle = 0.0f;
  void update() override { angle += static_cast<float>(world().time().deltaTime) * 90.0f; }
};

// One frame of 1,000 objects with one component each (target: under 50 µs).
void BM_FrameOfAThousandObjects(benchmark::State& state) {
  engine::World world(engine::WorldConfig{"", 1});
  for (int i = 0; i < 1000; ++i) world.createObject("Object" + std::to_string(i)).addComponent<Spinner>();
  world.frame(1.0 / 60.0);  // starts run once
  for (auto _ : state) world.frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOfAThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

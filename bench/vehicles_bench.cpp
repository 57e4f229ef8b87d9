// Vehicle costs: a physics step with 1 and 8 cars, our frame against raw Bullet, and a 120 s bot drive.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/DrivingBot.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

using Clock = std::chrono::steady_clock;

// An oval circuit with a kicker over a gap on the back straight, 300 m long each way.
TestTrack circuit(World& world) {
  TestTrack t(world, {0.0f, 40.0f, 0.0f}, 16.0f);
  t.straight(300).turn(180, 70).straight(120).ramp(20, 10).gap(24, 3.5f).straight(136).turn(180, 70);
  return t;
}

// Waypoints for the AI: the circuit's centre line, thinned out.
GameObject& routeFrom(World& world, const std::vector<glm::vec3>& points) {
  GameObject& root = world.createObject("Route");
  for (size_t i = 0; i < points.size(); i += 4) {
    GameObject& wp = world.createObject("Waypoint");
    wp.setParent(&root);
    wp.transform().setPosition(points[i]);
  }
  return root;
}

// One player car under the bot and `ai` opponents on the circuit, already rolling.
struct Field {
  explicit Field(int ai) {
    TestTrack track = circuit(rig.world);
    GameObject* player = rig.spawn("vehicles/Vehicle4", {0, 40, 5});
    player->addComponent<DrivingBot>().setPath(track.points);
    GameObject& route = routeFrom(rig.world, track.points);
    for (int i = 0; i < ai; ++i) {
      const float lane = float(i % 3 - 1) * 4.0f;
      GameObject* o = rig.spawn("opponents/Opponent" + std::to_string(i % 8), {lane, 40, 20.0f + 9.0f * float(i)});
      o->getComponent<AIDriver>()->SetAIRoute(&route);
    }
    rig.run(3.0);
  }
  VehicleRig rig;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
  state.counters["p50_ms"] = at(0.50) * 1e3;
  state.counters["p99_ms"] = at(0.99) * 1e3;
  state.counters["max_ms"] = samples.back() * 1e3;
}

// One engine fixed step (0.02 s): the cars' hooks, the drivers, the Bullet step with the vehicle
// actions, and the contact callbacks. Target: p99 under 0.2 ms with eight cars.
void BM_PhysicsStep(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)) - 1);
  std::vector<double> samples;
  samples.reserve(100000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    field.rig.world.frame(0.02);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    samples.push_back(s);
    state.SetIterationTime(s);
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same eight-car world stepped two ways, alternately: our whole frame, and Bullet alone
// (the vehicle actions still run inside it, with the last inputs). Target: ratio at most 1.3.
void BM_EngineFrameAgainstRawBullet(benchmark::State& state) {
  Field field(7);
  btDiscreteDynamicsWorld& raw = field.rig.physics->dynamics();
  double engine = 0.0, bullet = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    field.rig.world.frame(0.02);
    auto t1 = Clock::now();
    raw.stepSimulation(0.02f, 0, 0.02f);
    auto t2 = Clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["engine_us"] = engine / n * 1e6;
  state.counters["bullet_us"] = bullet / n * 1e6;
  state.counters["ratio"] = bullet > 0.0 ? engine / bullet : 0.0;
}
BENCHMARK(BM_EngineFrameAgainstRawBullet)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// 120 s of a headless run (frames of 1/60 s) with the bot lapping the circuit. Target: at
// least 1000 times real time, that is under 120 ms for the whole drive.
void BM_HeadlessBotDrive120s(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<VehicleRig>();
    TestTrack track = circuit(rig->world);
    std::vector<glm::vec3> laps;
    for (int lap = 0; lap < 12; ++lap) laps.insert(laps.end(), track.points.begin(), track.points.end());
    GameObject* car = rig->spawn("vehicles/Vehicle6", {0, 40, 5});
    car->addComponent<DrivingBot>().setPath(laps);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int i = 0; i < 120 * 60; ++i) rig->world.frame(1.0 / 60.0);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    simulated += 120.0;
    benchmark::DoNotOptimize(car->transform().position());
    state.PauseTiming();
    state.counters["distance_m"] = car->getComponent<DrivingBot>()->progress();
    rig.reset();
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_HeadlessBotDrive120s)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace engine::testing

BENCHMARK_MAIN();

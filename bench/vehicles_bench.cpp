// Vehicle costs: a physics step with 1 and 8 cars, our frame against raw Bullet with 1 to 32 driving cars, and a 120 s
// bot drive.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/DrivingBot.h"
#include "engine/vehicles/VehicleDriver.h"
#include "engine/vehicles/WheelCollider.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

using Clock = std::chrono::steady_clock;

// An oval circuit 300 m long each way; with a jump, a kicker over a gap on the back straight
// (for the bot; the AI drivers keep to flat circuits).
TestTrack circuit(World& world, bool jump) {
  TestTrack t(world, {0.0f, 40.0f, 0.0f}, 30.0f);
  t.straight(300).turn(180, 70);
  if (jump)
    t.straight(120).ramp(20, 10).gap(24, 3.5f).straight(136);
  else
    t.straight(300);
  t.turn(180, 70);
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

// A car with nothing to show: body, chassis, controller and four wheels (no models, no looks).
GameObject* bareCar(World& world, const glm::vec3& at, float yawDegrees) {
  GameObject& o = world.createObject("BareCar");
  o.transform().setPositionAndRotation(at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  auto& body = o.addComponent<RigidBody>();
  body.mass = 1300.0f;
  body.centerOfMass = {0.0f, 0.45f, 0.0f};
  auto& box = o.addComponent<BoxCollider>();
  box.size = {1.8f, 0.55f, 4.2f};
  box.center = {0.0f, 0.65f, 0.0f};
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    GameObject& w = world.createObject(names[i]);
    w.setParent(&o, false);
    w.transform().setLocalPosition({i % 2 ? 0.85f : -0.85f, 0.57f, i < 2 ? 1.3f : -1.3f});
    w.addComponent<WheelCollider>().steer = i < 2;
  }
  o.addComponent<CarController>();
  return &o;
}

// A field of `cars` cars spread evenly round the circuit and already rolling: the first under the
// bot (four laps, more than any measurement drives), the others under their AI drivers, all at one pace so
// that nobody catches anybody up. As in a race, the player's car and the opponents drive through
// each other. With `bare` the cars carry no looks, which shows what the engine spends on visible
// objects.
struct Field {
  static constexpr int kPlayerLayer = 8;
  static constexpr int kOpponentLayer = 10;

  explicit Field(int cars, bool bare = false) {
    TestTrack track = circuit(rig.world, false);
    rig.physics->ignoreLayerCollision(kPlayerLayer, kOpponentLayer, true);
    const std::vector<glm::vec3>& lap = track.points;
    GameObject& route = routeFrom(rig.world, lap);
    for (int i = 0; i < cars; ++i) {
      // Every car starts at its own share of the lap, pointing along it, left and right of the middle.
      const size_t k = lap.size() * size_t(i) / size_t(cars);
      const glm::vec3 ahead = lap[(k + 1) % lap.size()] - lap[k];
      const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
      const glm::vec3 side = glm::normalize(glm::vec3(ahead.z, 0.0f, -ahead.x)) * (i % 2 ? 3.0f : -3.0f);
      const glm::vec3 at = lap[k] + side + glm::vec3(0, 0.5f, 0);
      GameObject* o = nullptr;
      if (i == 0) {
        o = bare ? bareCar(rig.world, at, yaw) : rig.spawn("vehicles/Vehicle4", at, yaw);
        std::vector<glm::vec3> laps;  // the first car starts at the start of the lap
        for (int n = 0; n < 4; ++n) laps.insert(laps.end(), lap.begin(), lap.end());
        o->addComponent<DrivingBot>().setPath(laps);
        o->setLayer(kPlayerLayer);
      } else {
        o = bare ? bareCar(rig.world, at, yaw) : rig.spawn("opponents/Opponent" + std::to_string(i % 8), at, yaw);
        if (bare) {
          o->getComponent<CarController>()->playerControlled = false;
          o->addComponent<AIDriver>();
        }
        o->getComponent<AIDriver>()->SetAIRoute(&route);
        o->getComponent<AIDriver>()->SetAITopSpeed(130.0f);
        o->setLayer(kOpponentLayer);
      }
      bodies.push_back(o->getComponent<RigidBody>());
      controllers.push_back(o->getComponent<CarController>());
    }
    rig.run(3.0);
  }
  // Cars still on the circuit (40 m up); a benchmark of falling cars would measure nothing useful.
  int onTrack() {
    int n = 0;
    for (auto* car : rig.world.findObjectsOfType<CarController>()) n += car->transform().position().y > 35.0f;
    return n;
  }
  // Counts the cars that drive (faster than 5 m/s and on the circuit) in this step.
  void countMoving() {
    for (RigidBody* b : bodies) moving += glm::length(b->velocity()) > 5.0f && b->position().y > 35.0f;
    carSteps += static_cast<long>(bodies.size());
  }
  double movingShare() const { return carSteps > 0 ? double(moving) / double(carSteps) : 0.0; }
  // The drivers' decisions for the next Bullet step, handed to the cars' physics as our frame
  // does before it steps (the raw side's share of the driving work).
  void decide() {
    for (CarController* car : controllers)
      if (VehicleDriver* d = car->activeDriver()) car->physics()->setInput(d->drive(*car, 0.02));
  }

  VehicleRig rig;
  std::vector<RigidBody*> bodies;
  std::vector<CarController*> controllers;
  long moving = 0, carSteps = 0;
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
  Field field(static_cast<int>(state.range(0)));
  std::vector<double> samples;
  samples.reserve(100000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    field.rig.world.frame(0.02);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    samples.push_back(s);
    state.SetIterationTime(s);
    field.countMoving();
  }
  reportPercentiles(state, samples);
  state.counters["cars_on_track"] = field.onTrack();
  state.counters["moving_pct"] = field.movingShare() * 100.0;
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The same world of driving cars stepped two ways, alternately: our whole frame, and Bullet alone
// (the vehicle actions still run inside it). With `raw_drivers` 1 the raw side runs the same
// drivers before each of its steps, as any game would have to (the ratio is then what the engine
// adds to equal driving work); with 0 it steps with the last inputs and our side alone runs the
// drivers (the ratio then also holds the drivers' decisions). moving_pct is the share of car steps
// in which a car drove (on the circuit, above 5 m/s): a ratio taken over parked or fallen cars
// would measure nothing of the driving. Target: ratio at most 1.10 at every size.
void BM_EngineFrameAgainstRawBullet(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), state.range(1) == 1);
  const bool rawDrivers = state.range(2) == 1;
  btDiscreteDynamicsWorld& raw = field.rig.physics->dynamics();
  double engine = 0.0, bullet = 0.0;
  for (auto _ : state) {
    const double t0 = bench::cpuSeconds();
    field.rig.world.frame(0.02);
    const double t1 = bench::cpuSeconds();
    if (rawDrivers) field.decide();
    raw.stepSimulation(0.02f, 0, 0.02f);
    const double t2 = bench::cpuSeconds();
    engine += t1 - t0;
    bullet += t2 - t1;
    field.countMoving();
  }
  const double n = double(state.iterations());
  state.counters["engine_us"] = engine / n * 1e6;
  state.counters["bullet_us"] = bullet / n * 1e6;
  state.counters["ratio"] = bullet > 0.0 ? engine / bullet : 0.0;
  state.counters["cars_on_track"] = field.onTrack();
  state.counters["moving_pct"] = field.movingShare() * 100.0;
}
// Args: cars, 1 for bare cars (the same physics without the visible objects), and 1 for the raw
// side running the drivers too. 1,000 steps are 40 s of driving (each iteration advances the world
// twice), a lap and a half.
BENCHMARK(BM_EngineFrameAgainstRawBullet)
    ->ArgNames({"cars", "bare", "raw_drivers"})
    ->Args({1, 0, 1})
    ->Args({8, 0, 1})
    ->Args({16, 0, 1})
    ->Args({32, 0, 1})
    ->Args({1, 0, 0})
    ->Args({8, 0, 0})
    ->Args({16, 0, 0})
    ->Args({32, 0, 0})
    ->Args({8, 1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

// 120 s of a headless run (frames of 1/60 s) with the bot lapping the circuit. Target: at
// least 1000 times real time, that is under 120 ms for the whole drive.
void BM_HeadlessBotDrive120s(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<VehicleRig>();
    TestTrack track = circuit(rig->world, true);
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

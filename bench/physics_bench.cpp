// Physics step cost: our engine's frame with car-sized bodies against raw Bullet stepping the same world, and what
// unmoved static colliders add.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr double kStep = 0.02;
constexpr float kCarMass = 1200.0f;
constexpr float kDriveForce = 9000.0f;  // enough to slide a box car on the default friction
constexpr float kSteerTorque = 2500.0f;
constexpr int kSettleSteps = 50;

// The same driving for both worlds: forward and back every two seconds, turning the other way
// every three, so that the cars stay awake, keep touching the ground and stay near their start.
float driveSign(long step, const glm::vec3& forward, const glm::vec3& offset) {
  // Far from its start a car heads back, so a long run never drives it off the ground.
  if (glm::length(glm::vec2(offset.x, offset.z)) > 15.0f) return glm::dot(forward, offset) > 0.0f ? -1.0f : 1.0f;
  return std::sin(float(step) * float(kStep) * 3.14159f / 2.0f) >= 0.0f ? 1.0f : -1.0f;
}
float steerSign(long step) { return std::sin(float(step) * float(kStep) * 3.14159f / 3.0f) >= 0.0f ? 1.0f : -1.0f; }

glm::vec3 carStart(int i) { return {float(i % 4) * 10.0f - 15.0f, 0.5f, float(i / 4) * 12.0f - 6.0f}; }

class BenchDriver : public engine::Component {
 public:
  long* clock = nullptr;
  glm::vec3 home{0.0f};
  engine::RigidBody* rb = nullptr;
  void start() override { rb = gameObject().getComponent<engine::RigidBody>(); }
  void fixedUpdate() override {
    const float sign = driveSign(*clock, transform().forward(), transform().position() - home);
    rb->addRelativeForce({0, 0, kDriveForce * sign});
    rb->addRelativeTorque({0, kSteerTorque * steerSign(*clock), 0});
  }
};

class BenchClock : public engine::Component {
 public:
  long ticks = 0;
  void fixedUpdate() override { ++ticks; }
};

void BM_EnginePhysicsFrame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  engine::World world(engine::WorldConfig{"", 1});
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  engine::GameObject& ground = world.createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {400, 1, 400};
  auto& clock = world.createObject("Clock").addComponent<BenchClock>();
  for (int i = 0; i < cars; ++i) {
    engine::GameObject& car = world.createObject("Car" + std::to_string(i));
    car.transform().setPosition(carStart(i));
    car.addComponent<engine::BoxCollider>().size = {2, 1, 4};
    car.addComponent<engine::RigidBody>().mass = kCarMass;
    auto& driver = car.addComponent<BenchDriver>();
    driver.clock = &clock.ticks;
    driver.home = carStart(i);
  }
  for (int i = 0; i < kSettleSteps; ++i) world.frame(kStep);
  for (auto _ : state) world.frame(kStep);
  state.counters["steps"] = double(physics.stats().steps);
  state.counters["sweptStops"] = double(physics.stats().sweptStops);
  auto* rb0 = world.find("Car0")->getComponent<engine::RigidBody>();
  state.counters["y"] = rb0->position().y;
  state.counters["speed"] = glm::length(rb0->velocity());
  state.counters["asleep"] = rb0->isSleeping();
}

// Raw Bullet as one would write it by hand for the same scene: a box per car, the ground a
// static box, the same step, the same forces, and the poses read back every step.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(200, 0.5, 200)};
  btBoxShape carShape{btVector3(1, 0.5, 2)};
  std::unique_ptr<btRigidBody> ground;
  std::vector<std::unique_ptr<btRigidBody>> cars;
  std::vector<btTransform> poses;

  btCompoundShape compound;
  explicit RawWorld(int n, bool useCompound = false) {
    compound.addChildShape(btTransform::getIdentity(), &carShape);
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    world.setForceUpdateAllAabbs(false);
    btRigidBody::btRigidBodyConstructionInfo g(0, nullptr, &groundShape);
    g.m_startWorldTransform.setOrigin(btVector3(0, -0.5, 0));
    ground = std::make_unique<btRigidBody>(g);
    world.addRigidBody(ground.get());
    btVector3 inertia;
    carShape.calculateLocalInertia(kCarMass, inertia);
    for (int i = 0; i < n; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(
          kCarMass, nullptr, useCompound ? static_cast<btCollisionShape*>(&compound) : &carShape, inertia);
      const glm::vec3 p = carStart(i);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_angularDamping = btScalar(0.05);
      cars.push_back(std::make_unique<btRigidBody>(info));
      cars.back()->setCcdMotionThreshold(btScalar(0.45));
      cars.back()->setCcdSweptSphereRadius(btScalar(0.45));
      world.addRigidBody(cars.back().get());
    }
    poses.resize(cars.size());
  }
  ~RawWorld() {
    for (auto& c : cars) world.removeRigidBody(c.get());
    world.removeRigidBody(ground.get());
  }
  void step(long tick) {
    for (size_t i = 0; i < cars.size(); ++i) {
      btRigidBody* c = cars[i].get();
      const btMatrix3x3& basis = c->getWorldTransform().getBasis();
      const btVector3 f = basis * btVector3(0, 0, 1);
      const btVector3& p = c->getWorldTransform().getOrigin();
      const glm::vec3 offset = glm::vec3(float(p.x()), float(p.y()), float(p.z())) - carStart(int(i));
      const float sign = driveSign(tick, {float(f.x()), float(f.y()), float(f.z())}, offset);
      c->applyCentralForce(basis * btVector3(0, 0, kDriveForce * sign));
      c->applyTorque(basis * btVector3(0, kSteerTorque * steerSign(tick), 0));
    }
    world.stepSimulation(btScalar(kStep), 0, btScalar(kStep));
    for (size_t i = 0; i < cars.size(); ++i) poses[i] = cars[i]->getWorldTransform();
    benchmark::DoNotOptimize(poses.data());
  }
};

void BM_RawBulletStep(benchmark::State& state) {
  RawWorld raw(static_cast<int>(state.range(0)));
  long tick = 0;
  for (int i = 0; i < kSettleSteps; ++i) raw.step(++tick);
  for (auto _ : state) raw.step(++tick);
  state.counters["y"] = raw.cars[0]->getWorldTransform().getOrigin().y();
  state.counters["speed"] = raw.cars[0]->getLinearVelocity().length();
}

// Two worlds of eight driving cars, one with `state.range(0)` static boxes that never move laid
// out far from the cars, stepped alternately. ratio is the world with the boxes against the one
// without: what colliders cost that nothing moves (target: under 1.05 with 10,000).
void BM_UnmovedStaticColliders(benchmark::State& state) {
  struct Scene {
    explicit Scene(int boxes) : world(engine::WorldConfig{"", 1}), physics(engine::PhysicsWorld::install(world)) {
      engine::GameObject& ground = world.createObject("Ground");
      ground.transform().setPosition({0, -0.5f, 0});
      ground.addComponent<engine::BoxCollider>().size = {400, 1, 400};
      clock = &world.createObject("Clock").addComponent<BenchClock>();
      for (int i = 0; i < 8; ++i) {
        engine::GameObject& car = world.createObject("Car" + std::to_string(i));
        car.transform().setPosition(carStart(i));
        car.addComponent<engine::BoxCollider>().size = {2, 1, 4};
        car.addComponent<engine::RigidBody>().mass = kCarMass;
        auto& driver = car.addComponent<BenchDriver>();
        driver.clock = &clock->ticks;
        driver.home = carStart(i);
      }
      // A grid of posts 4 m apart, 500 m away: in the world, but touching nothing.
      for (int i = 0; i < boxes; ++i) {
        engine::GameObject& post = world.createObject("Post");
        post.transform().setPosition({600.0f + float(i % 100) * 4.0f, 1.0f, float(i / 100) * 4.0f});
        post.addComponent<engine::BoxCollider>().size = {1, 2, 1};
      }
      for (int i = 0; i < kSettleSteps; ++i) world.frame(kStep);
    }
    engine::World world;
    engine::PhysicsWorld& physics;
    BenchClock* clock = nullptr;
  };
  Scene none(0), many(static_cast<int>(state.range(0)));
  double tNone = 0.0, tMany = 0.0;
  for (auto _ : state) {
    const double t0 = bench::cpuSeconds();
    none.world.frame(kStep);
    const double t1 = bench::cpuSeconds();
    many.world.frame(kStep);
    const double t2 = bench::cpuSeconds();
    tNone += t1 - t0;
    tMany += t2 - t1;
  }
  const double n = double(state.iterations());
  state.counters["none_us"] = tNone / n * 1e6;
  state.counters["with_us"] = tMany / n * 1e6;
  state.counters["ratio"] = tNone > 0.0 ? tMany / tNone : 0.0;
}

}  // namespace

BENCHMARK(BM_UnmovedStaticColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(3);

// Side by side: each engine figure next to the raw Bullet figure for the same number of cars.
BENCHMARK(BM_EnginePhysicsFrame)->Arg(1)->Arg(8);
BENCHMARK(BM_RawBulletStep)->Arg(1)->Arg(8);
// The same raw world with every car box inside a compound shape: what Bullet itself costs for
// bodies whose collider sits off the centre of mass (the engine uses compounds for those).
void BM_RawBulletCompoundStep(benchmark::State& state) {
  RawWorld raw(static_cast<int>(state.range(0)), true);
  long tick = 0;
  for (int i = 0; i < kSettleSteps; ++i) raw.step(++tick);
  for (auto _ : state) raw.step(++tick);
}
BENCHMARK(BM_RawBulletCompoundStep)->Arg(1)->Arg(8);

BENCHMARK_MAIN();

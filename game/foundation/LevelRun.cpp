// Finding a level run's parts and hashing its vehicles.
#include "game/foundation/LevelRun.h"

#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"
#include "game/foundation/LevelController.h"

namespace game {

namespace {

// FNV-1a taken a 32-bit word at a time (the floats' bits): a change to any one word always
// changes the result, at a quarter of the work of going byte by byte (it runs every second of a
// recorded run over every body).
class Hash {
 public:
  void add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    h_ = (h_ ^ bits) * 1099511628211ull;
  }
  void add(const glm::vec3& v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(const glm::quat& q) {
    add(q.w);
    add(q.x);
    add(q.y);
    add(q.z);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

LevelController* controllerBelow(engine::GameObject& o) {
  for (auto& c : o.components())
    if (auto* l = dynamic_cast<LevelController*>(c.get())) return l;
  for (auto& child : o.children())
    if (LevelController* l = controllerBelow(*child)) return l;
  return nullptr;
}

}  // namespace

LevelController* LevelRun::controllerIn(const engine::Scene& scene) {
  for (auto& root : scene.roots())
    if (LevelController* l = controllerBelow(*root)) return l;
  return nullptr;
}

engine::CarController* LevelRun::playerCar(const LevelController& controller) {
  engine::GameObject* p = controller.Player.get();
  if (!p) return nullptr;
  if (auto* car = p->getComponent<engine::CarController>()) return car;
  return p->getComponentInChildren<engine::CarController>();
}

std::uint64_t LevelRun::stateHash(const engine::World& world) {
  Hash h;
  const auto* physics = engine::PhysicsWorld::of(world);
  if (!physics) return h.value();
  for (const engine::RigidBody* body : physics->bodies()) {
    h.add(body->position());
    h.add(body->rotation());
    h.add(body->velocity());
    h.add(body->angularVelocity());
  }
  return h.value();
}

engine::CarController* PlayerCar::of(const LevelController& controller) {
  engine::GameObject* p = controller.Player.get();
  if (p != owner_.get()) {
    owner_ = p ? p->ref() : engine::Ref<engine::GameObject>();
    car_ = engine::refTo(p ? LevelRun::playerCar(controller) : nullptr);
  }
  return car_.get();
}

}  // namespace game

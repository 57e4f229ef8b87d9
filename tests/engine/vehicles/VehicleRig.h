// A world with physics, the game's content and simple track pieces, for driving tests and benchmarks.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"

namespace engine::testing {

class VehicleRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit VehicleRig(std::uint64_t seed = 7) : world(WorldConfig{AEROTRACK_CONTENT_DIR, seed}) {
    registerEngineTypes(world.registry());
    physics = &PhysicsWorld::install(world);
  }

  // A static box; `top` places its upper face (the road surface) at that height.
  GameObject& box(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                  const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(center);
    o.transform().setEulerAngles(eulerDegrees);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  // A flat deck along +z whose surface is at y = 0, from z = start for `length` metres.
  GameObject& deck(float length, float width = 40.0f, float start = -50.0f, float thickness = 0.4f, float x = 0.0f) {
    return box("Deck", {x, -thickness * 0.5f, start + length * 0.5f}, {width, thickness, length});
  }

  GameObject* spawn(const std::string& templ, const glm::vec3& at, float yawDegrees = 0.0f) {
    return world.instantiate(templ, at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  }
  static CarController& car(GameObject* o) { return *o->getComponent<CarController>(); }

  void hold(const std::string& input, bool on) { world.input().setHeld(input, on); }
  void release() {
    for (const char* i : {"accelerate", "brake", "left", "right", "nitro"}) world.input().setHeld(i, false);
  }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.frame(kFrame);
  }
  // Frames until pred holds or the time is up; returns the seconds it took (or -1).
  double runUntil(const std::function<bool()>& pred, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds; t += kFrame) {
      world.frame(kFrame);
      if (pred()) return t + kFrame;
    }
    return -1.0;
  }
  void each(double seconds, const std::function<void(double)>& fn) {
    for (double t = 0.0; t < seconds; t += kFrame) {
      world.frame(kFrame);
      fn(t + kFrame);
    }
  }

  World world;
  PhysicsWorld* physics = nullptr;
};

}  // namespace engine::testing

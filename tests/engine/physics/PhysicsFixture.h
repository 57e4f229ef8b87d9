// Shared set-up for the physics tests: a world with physics, object builders and a callback recorder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TempDir.h"

namespace physics_test {

using namespace engine;

// Writes down every physics callback its object receives.
class Recorder : public Component {
 public:
  // Strings and contacts are held by value, so an entry stays readable after the other object has
  // been destroyed.
  struct Entry {
    std::string kind;  // "trigger-enter", "trigger-exit", "enter", "stay", "exit"
    std::string otherName;
    std::string otherTag;
    std::string otherBodyName;
    float relativeSpeed = 0.0f;
    std::vector<ContactPoint> contacts;
  };
  std::vector<Entry> log;
  std::function<void(const std::string& kind, const Collision&)> onEvent;

  // Each match adds 1 because the comparison converts to 0 or 1. An unknown kind simply counts 0.
  int count(const std::string& kind) const {
    int n = 0;
    for (auto& e : log) n += e.kind == kind;
    return n;
  }
  // Gives the oldest matching entry, or null if there is none. The pointer leads into log, so a
  // later callback that grows the vector can invalidate it.
  const Entry* first(const std::string& kind) const {
    for (auto& e : log)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  void onTriggerEnter(const Collision& c) override { note("trigger-enter", c); }
  void onTriggerExit(const Collision& c) override { note("trigger-exit", c); }
  void onCollisionEnter(const Collision& c) override { note("enter", c); }
  void onCollisionStay(const Collision& c) override { note("stay", c); }
  void onCollisionExit(const Collision& c) override { note("exit", c); }

 private:
  void note(const std::string& kind, const Collision& c) {
    // A missing other object or body is written as an empty string, so tests can compare names
    // without null checks.
    log.push_back({kind, c.other ? c.other->name() : "", c.other ? c.other->tag() : "",
                   c.otherBody ? c.otherBody->name() : "", c.relativeSpeed(), c.contacts});
    // The hook runs after the entry is stored, so the event is already logged when the hook
    // changes the world.
    if (onEvent) onEvent(kind, c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The content folder is a fresh scratch folder of its own (a parameterised test's name holds a
  // "/", so a folder named after the test would leave its parent behind).
  PhysicsTest() : contentDir_(scratch_.path()), world_(WorldConfig{contentDir_, 7}) {
    std::filesystem::create_directories(contentDir_ / "scenes");
    registerEngineTypes(world_.registry());
    physics_ = &PhysicsWorld::install(world_);
  }

  void writeScene(const std::string& name, const std::string& json) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(contentDir_ / "scenes" / (name + ".json")) << json;
  }

  // Adds no RigidBody, which is what makes the collider static.
  GameObject& staticBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool trigger = false) {
    GameObject& o = world_.createObject(name);
    o.transform().setPosition(pos);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  // One unit thick and centred at -0.5, so its top lies at y = 0.
  GameObject& ground() { return staticBox("Ground", {0, -0.5f, 0}, {400, 1, 400}); }

  // A car-sized dynamic box (2 × 1 × 4, 1000 kg).
  RigidBody& bodyBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size = {2, 1, 4},
                     float mass = 1000.0f) {
    GameObject& o = world_.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = size;
    auto& rb = o.addComponent<RigidBody>();
    rb.mass = mass;
    return rb;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.frame(0.02);
  }
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
  // one: 1.5 s gives 75 frames.
  void stepSeconds(double s) { step(static_cast<int>(s / 0.02 + 0.5)); }

  testing_support::TempDir scratch_;  // removed after the world, which is destroyed first
  // Must stay declared before world_, whose initialiser reads it.
  std::filesystem::path contentDir_;
  World world_;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace physics_test

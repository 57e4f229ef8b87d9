// A world with physics, the game's content and simple track pieces, for driving tests and benchmarks.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/vehicles/CarController.h"

namespace engine::testing {

// Lays an elevated test track of boxes piece by piece, like a level builder would, and keeps the
// centre line as path points for the driving bot. Heading 0 drives along +z.
class TestTrack {
 public:
  TestTrack(World& world, glm::vec3 start, float width = 12.0f) : world_(world), at_(start), width_(width) {
    points.push_back(at_ + glm::vec3(0, 0.5f, 0));
  }
  TestTrack& straight(float length) {
    piece(length, 0.0f);
    walk(length, 0.0f);
    return *this;
  }
  // Rises by angleDegrees over its length (negative: falls).
  TestTrack& ramp(float length, float angleDegrees) {
    piece(length, angleDegrees);
    walk(length, angleDegrees);
    return *this;
  }
  // A turn of `degrees` (positive: right) on a circle of `radius`, in 10-degree pieces.
  TestTrack& turn(float degrees, float radius) {
    const int n = std::max(1, static_cast<int>(std::abs(degrees) / 10.0f + 0.5f));
    const float step = degrees / float(n);
    for (int i = 0; i < n; ++i) {
      heading_ += step * 0.5f;
      const float len = radius * glm::radians(std::abs(step));
      piece(len + 1.0f, 0.0f);  // a little overlap: no seams
      walk(len, 0.0f);
      heading_ += step * 0.5f;
    }
    return *this;
  }
  // Open air for `length` metres; the road goes on `drop` metres lower.
  TestTrack& gap(float length, float drop) {
    walk(length, 0.0f);
    at_.y -= drop;
    points.back().y -= drop;
    gaps.push_back(at_);
    return *this;
  }
  glm::vec3 end() const { return at_; }

  std::vector<glm::vec3> points;
  std::vector<glm::vec3> gaps;  // where each landing starts

 private:
  glm::vec3 forward(float pitchDegrees) const {
    const float h = glm::radians(heading_), p = glm::radians(pitchDegrees);
    return {std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p)};
  }
  void piece(float length, float pitchDegrees) {
    const glm::vec3 f = forward(pitchDegrees);
    const glm::quat rot = glm::angleAxis(glm::radians(heading_), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(-pitchDegrees), glm::vec3(1, 0, 0));
    const glm::vec3 up = rot * glm::vec3(0, 1, 0);
    GameObject& o = world_.createObject("Track");
    o.transform().setPositionAndRotation(at_ + f * (length * 0.5f) - up * 0.25f, rot);
    o.addComponent<BoxCollider>().size = {width_, 0.5f, length};
  }
  void walk(float length, float pitchDegrees) {
    const glm::vec3 f = forward(pitchDegrees);
    const int n = std::max(1, static_cast<int>(length / 5.0f));
    for (int i = 1; i <= n; ++i) points.push_back(at_ + f * (length * float(i) / float(n)) + glm::vec3(0, 0.5f, 0));
    at_ += f * length;
  }
  World& world_;
  glm::vec3 at_;
  float width_;
  float heading_ = 0.0f;
};

class VehicleRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // The content found as the game finds it: next to the test or benchmark program.
  explicit VehicleRig(std::uint64_t seed = 7) : world(WorldConfig{ContentDirectory::find(), seed}) {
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

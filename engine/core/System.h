// An engine subsystem that the world steps alongside the components (physics, audio, ads).
#pragma once
#include <string>

namespace engine {

class Scene;

class System {
 public:
  virtual ~System() = default;
  // One physics-rate step of length dt (game time).
  virtual void fixedStep(double /*dt*/) {}
  // After the fixed step's hooks: deliver what the step gathered (contacts, triggers).
  virtual void dispatchEvents() {}
  // Once a frame before the per-frame hooks (platform notifications).
  virtual void preUpdate() {}
  // Once a frame at its very end, after destroys and scene changes.
  virtual void endFrame() {}
  // Around each scene load (not unloads): before the scene is built, and once it is alive
  // (awake and enable have run). single: the load replaces every scene.
  virtual void sceneWillLoad(const std::string& /*name*/, bool /*single*/) {}
  virtual void sceneLoaded(Scene& /*scene*/, bool /*single*/) {}
};

}  // namespace engine

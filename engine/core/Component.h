// Base class of everything attached to an object: lifecycle hooks, delayed calls, routines.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Hooks run in the frame order of the engine: awake and onEnable when the component
// comes alive in an active object, start before its first update, fixedUpdate every fixed
// step, update and lateUpdate every frame, onDisable and onDestroy on the way out.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const LifeToken& lifeToken() const { return token_; }
  // The type name the component was registered under ("" for unregistered types).
  const std::string& typeName() const { return typeName_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Delayed calls counted in game time, each under a name: cancelInvoke and isInvoking find a
  // call by its name, and the call is dropped with its component.
  void invoke(const std::string& name, double delay, std::function<void()> fn);
  // Calls a registered operation of this component's type by name.
  void invoke(const std::string& operation, double delay);
  void invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn);
  void cancelInvoke();
  void cancelInvoke(const std::string& name);
  bool isInvoking(const std::string& name) const;

  // Starts a routine owned by this component; it runs up to its first wait at once.
  void startRoutine(Routine routine, std::string name = {});
  void stopRoutine(const std::string& name);
  void stopAllRoutines();
  bool hasRoutine(const std::string& name) const;

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Physics callbacks, delivered after each physics step.
  virtual void onTriggerEnter(const Collision&) {}
  virtual void onTriggerExit(const Collision&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}

  // The frame hooks a component type overrides, a bit each: the world visits a component
  // only in the passes it takes part in. Components of unknown type take part in all.
  enum FrameHook : unsigned { kFixedUpdateHook = 1u, kUpdateHook = 2u, kLateUpdateHook = 4u, kAllFrameHooks = 7u };
  template <class T>
  static constexpr unsigned frameHooksOf() {
    unsigned hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) hooks |= kLateUpdateHook;
    return hooks;
  }
  unsigned frameHooks() const { return frameHooks_; }
  // Stamps a freshly made component with the hooks of its type.
  template <class T>
  static std::unique_ptr<T> stamped(std::unique_ptr<T> c) {
    c->frameHooks_ = frameHooksOf<T>();
    return c;
  }

  // Runs the owned routines whose wait is over (the world's routine pass).
  void tickRoutines(double gameTime, double realTime);
  bool hasRoutines() const { return !routines_.empty(); }

 private:
  friend class GameObject;
  friend class World;
  struct OwnedRoutine {
    std::string name;
    Routine routine;
    bool cancelled = false;
  };
  void pruneRoutines();

  GameObject* owner_ = nullptr;
  LifeToken token_;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool removing_ = false;
  unsigned frameHooks_ = kAllFrameHooks;
  int routineDepth_ = 0;
  std::vector<std::unique_ptr<OwnedRoutine>> routines_;
};

}  // namespace engine

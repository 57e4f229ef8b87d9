// Component state, delayed calls and routine ownership.
#include "engine/core/Component.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// Keeps a component's enabled state and its routines, and hands delayed calls to the world.
// Stopping a routine only marks it; pruneRoutines destroys the marked and finished ones once
// routineDepth_ is back at zero. Starting and ticking both raise that depth around a step, so a
// step may start or stop routines of its own component.
Component::Component() : token_(std::make_shared<const char>('c')) {}

Component::~Component() {
  token_.reset();
  routines_.clear();
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !removing_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is kept even when the object is not live or not active; activation then waits until
  // the object itself becomes active.
  if (!owner_ || !world().isLive(*owner_) || !owner_->activeInHierarchy()) return;
  if (on)
    world().activateComponent(*this);
  else
    world().deactivateComponent(*this);
}

void Component::invoke(const std::string& name, double delay, std::function<void()> fn) {
  // The -1.0 sits where invokeRepeating passes its interval, as this call does not repeat. A
  // negative delay counts as none: at time 10, a delay of -2 is due at 10.
  world().addInvoke({refTo(this), name, world().time().time + std::max(0.0, delay), -1.0, std::move(fn), 0});
}

void Component::invoke(const std::string& operation, double delay) {
  // The name is looked up when the call falls due, not when it is scheduled, so an unknown
  // operation is logged only then.
  invoke(operation, delay, [this, operation] {
    const std::string err = invokeOperation(world().registry(), *this, operation, OpArg{});
    if (!err.empty()) spdlog::error("Delayed call {}: {}", operation, err);
  });
}

void Component::invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn) {
  world().addInvoke({refTo(this), name, world().time().time + std::max(0.0, delay), interval, std::move(fn), 0});
}

void Component::cancelInvoke() { world().cancelInvokes(*this, nullptr); }
void Component::cancelInvoke(const std::string& name) { world().cancelInvokes(*this, &name); }
bool Component::isInvoking(const std::string& name) const { return world().hasInvoke(*this, name); }

void Component::startRoutine(Routine routine, std::string name) {
  // A routine refused here is dropped, not kept for when the component is enabled again.
  if (!routine.valid() || !isActiveAndEnabled()) return;
  routine.bindClock(&world());
  auto owned = std::make_unique<OwnedRoutine>();
  owned->name = std::move(name);
  owned->routine = std::move(routine);
  // This reference survives growth of routines_ during the step, because the vector moves only the
  // pointers and not the routines they own.
  OwnedRoutine& ref = *owned;
  routines_.push_back(std::move(owned));
  world().registerRoutineOwner(*this);
  // Runs synchronously up to its first wait, as a routine started from a hook would.
  ++routineDepth_;
  ref.routine.resumeIfDue(world().time().time, world().time().unscaledTime);
  --routineDepth_;
  pruneRoutines();
}

void Component::stopRoutine(const std::string& name) {
  for (auto& r : routines_)
    if (r->name == name) r->cancelled = true;
  // Called from inside a running step, this returns without erasing; the prune after the outermost
  // step does the work.
  pruneRoutines();
}

void Component::stopAllRoutines() {
  for (auto& r : routines_) r->cancelled = true;
  pruneRoutines();
}

bool Component::hasRoutine(const std::string& name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](auto& r) { return r->name == name && !r->cancelled && !r->routine.done(); });
}

void Component::tickRoutines(double gameTime, double realTime) {
  ++routineDepth_;
  // Index loop: a step may start new routines, which are appended and wait their turn.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    OwnedRoutine& r = *routines_[i];
    // Both conditions are tested again for each routine, since an earlier step in this pass may
    // have cancelled a later routine or disabled the component.
    if (!r.cancelled && isActiveAndEnabled()) r.routine.resumeIfDue(gameTime, realTime);
  }
  --routineDepth_;
  pruneRoutines();
}

void Component::pruneRoutines() {
  // A routine frame is only destroyed when no routine of this component is running,
  // so a routine that stops itself finishes its current step first.
  if (routineDepth_ > 0) return;
  std::erase_if(routines_, [](auto& r) { return r->cancelled || r->routine.done(); });
}

}  // namespace engine

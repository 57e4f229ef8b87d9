// The frame loop, object lifecycle, delayed calls, destroys and scene changes.
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

// Owns the scenes and drives them frame by frame: starts, fixed steps, updates, delayed calls,
// routines and late updates, then destroys and scene changes. Those last two are queued while
// hooks run and carried out at the end of the frame, so the component lists being walked keep
// valid pointers. Objects become live when they are adopted into an attached scene or when their
// scene is attached, and only then do their hooks run. A separate kept scene holds the roots that
// survive a load replacing all others.
World::World(WorldConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      loader_(*this),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // Attached from the start, so anything adopted into the kept scene is live at once, even before
  // a first scene is loaded.
  kept_->attached_ = true;
}

World::~World() {
  // Objects go without hooks: the game is over, nothing may run any more.
  requests_.clear();
  invokes_.clear();
  scenes_.clear();
  kept_.reset();
  // These entries are raw pointers into services_, so they go first.
  known_.clear();
  services_.clear();
}

// Looks first through a short list keyed by the address of the type_info, then in the map. Misses
// are remembered too, as null, so asking again for an absent service costs no map lookup.
void* World::findService(const std::type_info& type) const {
  for (const KnownService& k : known_)
    if (k.type == &type) return k.service;
  auto it = services_.find(type);
  void* found = it == services_.end() ? nullptr : it->second.get();
  known_.push_back({&type, found});
  return found;
}

void World::removeSystem(System* s) { std::erase(systems_, s); }

// False for a tree still being built and for one whose scene has been torn down.
bool World::isLive(const GameObject& o) const { return o.scene_ && o.scene_->attached_; }

// --- Lifecycle -------------------------------------------------------------

void World::activateComponent(Component& c) {
  if (c.removing_) return;
  if (!c.awoken_) {
    // Set before the call, so that an awake which leads back here does not run twice. It runs even
    // for a disabled component.
    c.awoken_ = true;
    c.awake();
  }
  // Tested after awake, which may have disabled the component. enabledCalled_ pairs each onEnable
  // with one onDisable.
  if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
    c.enabledCalled_ = true;
    c.onEnable();
    // start() is left to runStarts. A component switched off and on before then is queued twice,
    // and started_ makes the second entry harmless.
    if (!c.started_) startQueue_.push_back(refTo(&c));
  }
}

// Does nothing unless onEnable has run. The flag drops first, so a nested call cannot run
// onDisable again.
void World::deactivateComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.stopAllRoutines();
  c.onDisable();
}

void World::awakenTree(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  // By index, because a hook may add components or children and make the vectors reallocate. An
  // inactive object ends the walk, so nothing below it is awoken.
  for (size_t i = 0; i < root.components_.size(); ++i) activateComponent(*root.components_[i]);
  for (size_t i = 0; i < root.children_.size(); ++i) awakenTree(*root.children_[i]);
}

// Children go before their parent's components, and each component is disabled before its
// onDestroy. The objects themselves still exist throughout; the caller frees them afterwards.
void World::destroyTreeHooks(GameObject& root) {
  root.pendingDestroy_ = true;
  for (auto& ch : root.children_) destroyTreeHooks(*ch);
  for (auto& c : root.components_) {
    deactivateComponent(*c);
    // A component that never awoke gets no onDestroy, and one already being removed gets no
    // second.
    if (c->awoken_ && !c->removing_) {
      c->removing_ = true;
      c->onDestroy();
    }
    c->removing_ = true;
  }
}

void World::runStarts() {
  while (!startQueue_.empty()) {
    // Moved out because a start may enable or spawn more components; the outer loop runs those as
    // well before returning.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Component* c = r.get();
      // One that is inactive now is dropped, not lost: its next onEnable queues it again.
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->start();
    }
  }
}

// --- Frame -----------------------------------------------------------------

void World::collectFrameComponents() {
  // The lists hold raw pointers and are rebuilt whenever the structure version has moved on.
  collectedVersion_ = structureVersion_;
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_) {
      const unsigned hooks = c->frameHooks();
      if (hooks & Component::kFixedUpdateHook) fixedUpdaters_.push_back(c.get());
      if (hooks & Component::kUpdateHook) updaters_.push_back(c.get());
      if (hooks & Component::kLateUpdateHook) lateUpdaters_.push_back(c.get());
    }
  });
}

void World::frame(double unscaledDt) {
  time_.unscaledDeltaTime = unscaledDt;
  // With timeScale 0 game time stands still, and with it fixed steps and delayed calls, while the
  // unscaled time runs on.
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.unscaledTime += unscaledDt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  for (System* s : systems_) s->preUpdate();
  runStarts();
  // The lists then stay as they are for the rest of the frame: a component spawned during an
  // update can start in this frame or the next, but is not updated before the next collection.
  if (collectedVersion_ != structureVersion_) collectFrameComponents();
  runFixedSteps();

  // Starts what the fixed steps or the collected frame so far has enabled, so that start comes
  // before the first update.
  runStarts();
  for (Component* c : updaters_)
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  runInvokes();
  runRoutines();
  for (Component* c : lateUpdaters_)
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();

  // Waits until every update loop is over, since those loops hold raw component pointers.
  runDestroys();
  applySceneRequests();
  for (System* s : systems_) s->endFrame();
}

void World::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // Guards a hitch from turning into a spiral of catch-up steps.
  int budget = 8;
  // With a step of 0.02 and a frame of 0.05, two steps run and 0.01 is carried over. The tiny
  // tolerance keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ + 1e-9 >= step && budget-- > 0) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    runStarts();
    for (Component* c : fixedUpdaters_)
      if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    for (System* s : systems_) s->fixedStep(step);
    // A second loop, so that every system has stepped before any of them delivers events.
    for (System* s : systems_) s->dispatchEvents();
    time_.inFixedStep = false;
  }
  // The budget turns negative only if a ninth step was due. A frame of 0.5 with a step of 0.02
  // runs eight steps, 0.16, and drops the other 0.34; exactly eight steps keep their remainder.
  if (budget < 0) fixedAccumulator_ = 0.0;
}

void World::setApplicationPaused(bool paused) {
  // Collected first, so that a hook which spawns objects does not change the tree under the walk.
  std::vector<Component*> all;
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_) all.push_back(c.get());
  });
  for (Component* c : all)
    if (c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

// --- Delayed calls and routines ------------------------------------------------

void World::addInvoke(InvokeEntry e) {
  // The sequence number identifies the entry while the vector changes and settles the order of
  // calls due at the same time.
  e.seq = ++invokeSeq_;
  invokes_.push_back(std::move(e));
}

// Only empties the function, because a running call may cancel entries while runInvokes is
// working; that method erases them at its end. A null name cancels all the owner's calls.
void World::cancelInvokes(const Component& owner, const std::string* name) {
  for (auto& e : invokes_)
    if (e.owner.rawPointer() == &owner && (!name || e.name == *name)) e.fn = nullptr;
}

bool World::hasInvoke(const Component& owner, const std::string& name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.fn && e.owner.get() == &owner && e.name == name; });
}

void World::runInvokes() {
  const double now = time_.time + 1e-6;
  // Due calls run in order of their due time, then of scheduling.
  std::vector<std::pair<double, std::uint64_t>> due;
  // Only calls due at this point run in this pass; one added by a running call waits for the next,
  // even with no delay.
  for (auto& e : invokes_)
    if (e.fn && e.due <= now) due.emplace_back(e.due, e.seq);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const std::uint64_t seq = entry.second;
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [seq](auto& e) { return e.seq == seq; });
    if (it == invokes_.end() || !it->fn || !it->owner) continue;
    // Copied, since the call may cancel itself or make the vector reallocate while it runs.
    std::function<void()> fn = it->fn;
    // Counts from the due time, not from now, so repeats do not drift. With interval 0.1, due 1.0
    // and now 1.25, it runs once, becomes due at 1.1 and runs again next frame.
    if (it->interval > 0.0)
      it->due += it->interval;
    else
      it->fn = nullptr;
    fn();  // may add or cancel entries, so the entry is looked up again each time
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.fn || !e.owner; });
}

void World::registerRoutineOwner(Component& c) {
  // The reference must also be live: a destroyed component may have had the same address.
  for (auto& r : routineOwners_)
    if (r.rawPointer() == &c && r) return;
  routineOwners_.push_back(refTo(&c));
}

void World::runRoutines() {
  // Walks a copy, because a routine may register further owners.
  auto owners = routineOwners_;
  for (auto& r : owners)
    if (Component* c = r.get()) c->tickRoutines(time_.time, time_.unscaledTime);
  std::erase_if(routineOwners_, [](const Ref<Component>& r) { return !r || !r->hasRoutines(); });
}

// --- Objects ------------------------------------------------------------------

GameObject& World::createObject(const std::string& name, Scene* scene) {
  return adopt(std::make_unique<GameObject>(*this, name), nullptr, scene);
}

GameObject& World::adopt(std::unique_ptr<GameObject> obj, GameObject* parent, Scene* scene) {
  GameObject& ref = *obj;
  if (parent) {
    ref.parent_ = parent;
    // After parent_ is set, since the new parent changes the world pose the watches follow.
    ref.transform_.notifyWatches();
    // A parent still being built has no scene, so the child is not live either and the loader can
    // nest objects without hooks.
    ref.setSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(obj));
    ref.refreshActiveInHierarchy();
  } else {
    // The given scene first, then the active one, then the kept one. With a parent, the scene
    // argument is not used.
    Scene* target = scene ? scene : (active_ ? active_ : kept_.get());
    target->addRoot(std::move(obj));
    ref.refreshActiveInHierarchy();
  }
  if (isLive(ref)) {
    structureChanged();
    awakenTree(ref);
  }
  return ref;
}

GameObject* World::instantiate(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  std::unique_ptr<GameObject> obj;
  try {
    obj = loader_.buildTemplate(templateName);
  } catch (const LoadError& e) {
    spdlog::error("Instantiate failed: {}", e.what());
    return nullptr;
  }
  // Set before adopt, which may run awake hooks that read the pose.
  obj->transform().setLocalPosition(position);
  obj->transform().setLocalRotation(rotation);
  if (parent) {
    // The pose given is a world pose, as for a root.
    GameObject& ref = adopt(std::move(obj), parent);
    // Only possible after adopt, because converting a world pose needs the parent.
    ref.transform().setPosition(position);
    ref.transform().setRotation(rotation);
    return &ref;
  }
  return &adopt(std::move(obj), nullptr);
}

void World::destroy(GameObject* obj, double delay) {
  if (!obj) return;
  // The delay counts in game time, and a negative one means the end of this frame. The queue holds
  // a reference, so an object that goes earlier in some other way is simply dropped.
  destroyQueue_.push_back({obj->ref(), time_.time + std::max(0.0, delay)});
}

void World::destroy(Component* c) {
  if (c) componentDestroyQueue_.push_back(refTo(c));
}

// Moves the whole tree, whichever of its objects is given, because scenes own roots only.
void World::keepAcrossLoads(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == kept_.get()) return;
  root->keepAcrossLoads_ = true;
  structureChanged();
  if (!root->scene_) return;
  auto owned = root->scene_->takeRoot(*root);
  if (owned) kept_->addRoot(std::move(owned));
}

void World::eraseObject(GameObject& obj) {
  structureChanged();
  // Runs while the tree is still in place, so the hooks can still reach parents and siblings.
  destroyTreeHooks(obj);
  auto owned = obj.detachFromParent();  // destructs here
}

void World::runDestroys() {
  for (auto& r : componentDestroyQueue_) {
    Component* c = r.get();
    if (!c) continue;
    deactivateComponent(*c);
    if (c->awoken_ && !c->removing_) c->onDestroy();
    c->removing_ = true;
    structureChanged();
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
  }
  componentDestroyQueue_.clear();
  const double now = time_.time + 1e-6;
  // Taken out of the queue before any hook runs, so an onDestroy that destroys more objects adds
  // to the queue without disturbing this walk; those wait for the next frame.
  std::vector<Ref<GameObject>> dueNow;
  std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
    if (!p.obj) return true;
    if (p.due > now) return false;
    dueNow.push_back(p.obj);
    return true;
  });
  // An object whose parent stood earlier in the list is already gone, and its reference gives
  // null.
  for (auto& r : dueNow)
    if (GameObject* o = r.get()) eraseObject(*o);
}

void World::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // Skips everything below an inactive object too. Parents come before children, and the kept
    // scene after all others.
    if (!includeInactive && !o.activeSelf_) return;
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  auto visitScene = [&](const Scene& s) {
    for (size_t i = 0; i < s.roots_.size(); ++i) walk(*s.roots_[i]);
  };
  for (auto& s : scenes_) visitScene(*s);
  visitScene(*kept_);
}

GameObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    for (auto& s : scenes_)
      if (GameObject* o = s->findPath(nameOrPath); o && o->activeInHierarchy()) return o;
    GameObject* o = kept_->findPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    // The walk cannot be stopped, so the first match is held.
    if (!found && o.name_ == nameOrPath) found = &o;
  });
  return found;
}

// Tries the exact path in every scene, inactive objects included, then a name or path tail that
// must be unique. Null with ambiguous false means no match; with true, several matches of which
// not exactly one is active.
GameObject* World::findAnywhere(std::string_view nameOrPath, bool* ambiguous) const {
  if (ambiguous) *ambiguous = false;
  for (auto& s : scenes_)
    if (GameObject* o = s->findPath(nameOrPath)) return o;
  if (GameObject* o = kept_->findPath(nameOrPath)) return o;
  std::vector<GameObject*> hits;
  const auto slash = nameOrPath.rfind('/');
  const std::string_view leaf = slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1);
  forEachObject(
      [&](GameObject& o) {
        if (o.name_ != leaf) return;
        if (slash == std::string_view::npos) return hits.push_back(&o);
        const std::string p = o.path();  // a path's tail: "Panel/Button" under any root
        if (p.size() >= nameOrPath.size() &&
            p.compare(p.size() - nameOrPath.size(), nameOrPath.size(), nameOrPath) == 0)
          hits.push_back(&o);
      },
      true);
  if (hits.size() == 1) return hits[0];
  if (hits.size() > 1) {
    // Prefer the one a player can see.
    std::vector<GameObject*> active;
    for (GameObject* h : hits)
      if (h->activeInHierarchy()) active.push_back(h);
    if (active.size() == 1) return active[0];
    if (ambiguous) *ambiguous = true;
  }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.tag_ == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.tag_ == tag) out.push_back(&o);
  });
  return out;
}

// --- Scenes ---------------------------------------------------------------------

int World::buildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  // -1 marks a scene outside the build list, which can still be loaded by name.
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

Scene* World::findScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

// Only queues the load. A missing file is reported here, but a malformed one shows up when the
// request is applied.
bool World::loadScene(const std::string& name, LoadMode mode, bool async) {
  if (!loader_.sceneExists(name)) {
    lastLoadError_ = "Scene '" + name + "' has no scene file " + loader_.scenePath(name).string();
    spdlog::error("Scene load failed: {}", lastLoadError_);
    return false;
  }
  requests_.push_back({name, mode, async ? 1 : 0});
  return true;
}

bool World::loadScene(int buildIndex, LoadMode mode, bool async) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    lastLoadError_ = "no scene at build index " + std::to_string(buildIndex);
    spdlog::error("Scene load failed: {}", lastLoadError_);
    return false;
  }
  return loadScene(buildList_[buildIndex], mode, async);
}

// The name is not checked here; if no such scene is loaded when the request is applied, nothing
// happens.
void World::unloadScene(const std::string& name) { requests_.push_back({name, LoadMode::Additive, 1, true}); }

// Bypasses the queue. With Single, the old scenes' objects are gone when it returns, so no pointer
// into them may be used afterwards. The error text is cleared first because it decides the result.
bool World::loadSceneNow(const std::string& name, LoadMode mode) {
  lastLoadError_.clear();
  applySceneRequest({name, mode, 0});
  return lastLoadError_.empty();
}

void World::applyPendingLoads() { applySceneRequests(); }

void World::applySceneRequests() {
  // Requests made while a scene comes alive (an additive level scene asked for by a
  // controller's awake) are applied in the same pass when they are due.
  for (int guard = 0; guard < 16 && !requests_.empty(); ++guard) {
    std::vector<SceneRequest> due;
    std::vector<SceneRequest> later;
    for (auto& r : requests_) (r.framesLeft <= 0 ? due : later).push_back(r);
    // With nothing due beside it, a request waiting one frame drops to 0 here, the method returns,
    // and the next call applies it.
    for (auto& r : later) --r.framesLeft;
    // Replaced before any request is applied, so that what hooks ask for meanwhile lands in the
    // new list. The limit of 16 rounds keeps a scene that reloads itself on waking from holding
    // the frame forever.
    requests_ = std::move(later);
    if (due.empty()) return;
    for (auto& r : due) applySceneRequest(r);
    if (std::none_of(requests_.begin(), requests_.end(), [](auto& r) { return r.framesLeft <= 0; })) return;
  }
}

void World::applySceneRequest(const SceneRequest& r) {
  if (r.unload) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s->name() == r.name; });
    if (it == scenes_.end()) return;
    teardownScene(**it);
    if (active_ == it->get()) active_ = nullptr;
    scenes_.erase(it);
    // The longest-loaded scene left becomes the active one.
    if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
    return;
  }
  const bool single = r.mode == LoadMode::Single;
  // Over a copy, because a system may add or remove systems in its callback.
  for (System* s : std::vector<System*>(systems_)) s->sceneWillLoad(r.name, single);
  std::unique_ptr<Scene> scene;
  try {
    // Built before the old scenes are touched, so a failed load leaves the game running as it was.
    // Systems have then had sceneWillLoad with no sceneLoaded to follow.
    scene = loader_.buildScene(r.name, buildIndexOf(r.name));
  } catch (const LoadError& e) {
    lastLoadError_ = e.what();
    spdlog::error("Scene load failed: {}", e.what());
    return;
  }
  if (r.mode == LoadMode::Single) {
    // Every scene's hooks run before any scene is freed, so they can still reach objects of the
    // others.
    for (auto& s : scenes_) teardownScene(*s);
    scenes_.clear();
    active_ = nullptr;
    // Keeps leftover time of the old scenes from giving the new one an early step.
    fixedAccumulator_ = 0.0;
  }
  Scene& loaded = *scene;
  attachScene(std::move(scene), r.mode == LoadMode::Single || !active_);
  for (System* s : std::vector<System*>(systems_)) s->sceneLoaded(loaded, single);
}

void World::attachScene(std::unique_ptr<Scene> scene, bool makeActive) {
  Scene& ref = *scene;
  structureChanged();
  scenes_.push_back(std::move(scene));
  if (makeActive) active_ = &ref;
  // Set before the roots wake, so that objects an awake creates in this scene count as live and
  // are woken by adopt.
  ref.attached_ = true;
  spdlog::info("Scene loaded: {}", ref.name());
  // Over a copy of the roots: an awake may move its own root to the kept scene (a
  // scene-surviving controller), which must not make the walk skip the next root. Roots an
  // awake adds (spawned objects) are woken by adopt.
  std::vector<Ref<GameObject>> roots;
  roots.reserve(ref.roots_.size());
  for (auto& r : ref.roots_) roots.push_back(r->ref());
  for (auto& r : roots)
    if (GameObject* o = r.get()) awakenTree(*o);
}

// Runs the hooks only; the caller frees the scene. It stays attached until they are done.
void World::teardownScene(Scene& scene) {
  structureChanged();
  for (auto& root : scene.roots_) destroyTreeHooks(*root);
  scene.attached_ = false;
}

}  // namespace engine

// The running game: scenes, objects, the frame loop, time, input, services and systems.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/System.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class LoadMode { Single, Additive };

struct WorldConfig {
  std::filesystem::path contentDir;
  std::uint64_t seed = 1;
};

class World : public RoutineClock {
 public:
  explicit World(WorldConfig config);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameTime& time() { return time_; }
  const GameTime& time() const { return time_; }
  double gameTime() const override { return time_.time; }
  double realTime() const override { return time_.unscaledTime; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  TypeRegistry& registry() { return registry_; }
  SceneLoader& loader() { return loader_; }
  const std::filesystem::path& contentDir() const { return config_.contentDir; }
  int qualityLevel() const { return qualityLevel_; }
  void setQualityLevel(int level) { qualityLevel_ = level; }

  // Services are engine or platform objects reachable by type (settings, analytics, physics…).
  template <class T>
  void setService(std::shared_ptr<T> s) {
    services_[typeid(T)] = std::move(s);
    known_.clear();
    ++servicesVersion_;
  }
  // Changes whenever a service is set, so that a caller may keep what it got from one.
  std::uint64_t servicesVersion() const { return servicesVersion_; }
  template <class T>
  T* service() const {
    return static_cast<T*>(findService(typeid(T)));
  }
  // The service of that type, made (default-constructed) the first time it is asked for.
  template <class T>
  T& serviceOrNew() {
    if (T* s = service<T>()) return *s;
    auto made = std::make_shared<T>();
    setService(made);
    return *made;
  }
  void addSystem(System* s) { systems_.push_back(s); }
  void removeSystem(System* s);

  // --- Frames ---
  // One whole frame: fixed steps, updates, delayed calls, routines, late updates,
  // destroys and scene changes. dt is real time.
  void frame(double unscaledDt);
  void requestQuit(int status = 0) {
    quitRequested_ = true;
    quitStatus_ = status;
  }
  bool quitRequested() const { return quitRequested_; }
  int quitStatus() const { return quitStatus_; }
  // Game time not yet stepped by a fixed step (a replay restores it with the clock).
  double fixedAccumulator() const { return fixedAccumulator_; }
  void setFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }
  void setApplicationPaused(bool paused);

  // --- Scenes ---
  const std::vector<std::string>& buildList() const { return buildList_; }
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  int buildIndexOf(const std::string& name) const;
  // Queues a load; a synchronous one applies at the end of this frame, an asynchronous
  // one at the end of the next. Returns false (and logs) for a scene that has no file.
  bool loadScene(const std::string& name, LoadMode mode = LoadMode::Single, bool async = false);
  bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single, bool async = false);
  void unloadScene(const std::string& name);
  // Loads a scene now, outside the frame (boot and tests). Returns false on a load error.
  bool loadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
  // Applies the due loads now, as the end of a frame does (with the loads their scenes ask
  // for while they come alive): a replay starts its level exactly as the game entered it.
  void applyPendingLoads();
  Scene* activeScene() const { return active_; }
  Scene* findScene(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene& keptScene() { return *kept_; }
  bool sceneLoadPending() const { return !requests_.empty(); }
  // The last scene load error, for scripts and tests ("" when none).
  const std::string& lastLoadError() const { return lastLoadError_; }

  // --- Objects ---
  // A new root object in the active scene (or the given one), alive at once.
  GameObject& createObject(const std::string& name, Scene* scene = nullptr);
  // Instantiates a template as a root of the active scene or under parent; null on error.
  GameObject* instantiate(const std::string& templateName, const glm::vec3& position = glm::vec3(0.0f),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);
  // Puts a detached tree into the world and brings it to life.
  GameObject& adopt(std::unique_ptr<GameObject> obj, GameObject* parent, Scene* scene = nullptr);
  void destroy(GameObject* obj, double delay = 0.0);
  void destroy(Component* c);
  // The object survives scene loads (its root is moved to the kept scene).
  void keepAcrossLoads(GameObject& obj);

  // Active objects by name or path "A/B" (like a player would see them).
  GameObject* find(std::string_view nameOrPath) const;
  // By path or unique name, inactive objects included; null when absent or ambiguous.
  GameObject* findAnywhere(std::string_view nameOrPath, bool* ambiguous = nullptr) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    forEachObject(
        [&](GameObject& o) {
          if (found) return;
          for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_ && (includeInactive || c->enabled())) {
              found = t;
              return;
            }
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject(
        [&](GameObject& o) {
          for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_ && (includeInactive || c->enabled()))
              out.push_back(t);
        },
        includeInactive);
    return out;
  }
  // Visits every object of every attached scene, pre-order; inactive subtrees only on request.
  void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;

  // --- Internal hooks used by objects and components ---
  bool isLive(const GameObject& o) const;
  // Something that decides which components a frame visits has changed (objects added,
  // removed, moved or (de)activated); the next frame gathers its list anew.
  void structureChanged() { ++structureVersion_; }
  // Changes whenever objects or components come or go, so callers can cache what they look up.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void registerRoutineOwner(Component& c);
  struct InvokeEntry {
    Ref<Component> owner;
    std::string name;
    double due = 0.0;
    double interval = -1.0;
    std::function<void()> fn;
    std::uint64_t seq = 0;
  };
  void addInvoke(InvokeEntry e);
  void cancelInvokes(const Component& owner, const std::string* name);
  bool hasInvoke(const Component& owner, const std::string& name) const;

 private:
  struct SceneRequest {
    std::string name;
    LoadMode mode;
    int framesLeft;
    bool unload = false;
  };
  void runStarts();
  void collectFrameComponents();
  void runFixedSteps();
  void runInvokes();
  void runRoutines();
  void runDestroys();
  void applySceneRequests();
  void applySceneRequest(const SceneRequest& r);
  void attachScene(std::unique_ptr<Scene> scene, bool makeActive);
  void teardownScene(Scene& scene);
  void awakenTree(GameObject& root);
  void destroyTreeHooks(GameObject& root);
  void eraseObject(GameObject& obj);

  WorldConfig config_;
  GameTime time_;
  Random random_;
  Input input_;
  TypeRegistry registry_;
  SceneLoader loader_;
  int qualityLevel_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  // What each type asked for found (null included), until the next setService: the controllers
  // ask every frame, and a type's name need not be hashed for that each time.
  struct KnownService {
    const std::type_info* type;
    void* service;
  };
  mutable std::vector<KnownService> known_;
  std::uint64_t servicesVersion_ = 0;
  void* findService(const std::type_info& type) const;
  std::vector<System*> systems_;

  std::vector<std::string> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> kept_;
  Scene* active_ = nullptr;
  std::vector<SceneRequest> requests_;
  std::string lastLoadError_;

  // The components of each frame pass, in object order; rebuilt when the structure changes.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::uint64_t structureVersion_ = 1;
  std::uint64_t collectedVersion_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> routineOwners_;
  std::vector<InvokeEntry> invokes_;
  std::uint64_t invokeSeq_ = 0;
  struct PendingDestroy {
    Ref<GameObject> obj;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  double fixedAccumulator_ = 0.0;
  bool quitRequested_ = false;
  int quitStatus_ = 0;
};

}  // namespace engine

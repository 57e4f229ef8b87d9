// A scene object: name, tag, layer, active flag, transform, children and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  Scene* scene() const { return scene_; }
  const LifeToken& lifeToken() const { return token_; }
  Ref<GameObject> ref() { return Ref<GameObject>(this, token_); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) {
    layer_ = l;
    transform_.notifyWatches();
  }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and under active parents; kept up to date on every change, so a frame can
  // ask it of every component cheaply.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Direct child by name, or a path "A/B/C" below this object (inactive ones included).
  GameObject* findChild(std::string_view path) const;
  // This object's path from its root, "Root/Child/Leaf".
  std::string path() const;
  bool isChildOf(const GameObject& ancestor) const;

  // Reparents; with keepWorldPose the world pose stays, else the local pose does.
  // A null parent makes the object a root of its scene.
  void setParent(GameObject* newParent, bool keepWorldPose = true);
  // Attaches with a given local pose (the mount of a camera or a rider).
  void attachTo(GameObject& newParent, const glm::vec3& localPos, const glm::quat& localRot);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = T::stamped(std::make_unique<T>(std::forward<Args>(args)...));
    T& ref = *c;
    attachComponent(std::move(c));
    return ref;
  }
  Component& attachComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isBeingRemoved(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isBeingRemoved(*c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void collectComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->collectComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  bool pendingDestroy() const { return pendingDestroy_; }
  bool keptAcrossLoads() const { return keepAcrossLoads_; }

 private:
  friend class World;
  friend class Scene;
  friend class SceneManager;
  static bool isBeingRemoved(const Component& c);
  void propagateActive(bool wasActive);
  void refreshActiveInHierarchy();
  std::unique_ptr<GameObject> detachFromParent();
  void setSceneRecursive(Scene* s);

  World& world_;
  Scene* scene_ = nullptr;
  LifeToken token_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool keepAcrossLoads_ = false;
  bool awoken_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

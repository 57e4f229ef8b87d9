// Objects: activation, hierarchy changes and component attachment.
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// Maintains the object tree and tells the world when its structure or activity changes. A parent
// owns its children and components, and a root is handed to its scene. A change first refreshes
// the cached activeInHierarchy_ flags of the whole subtree and then, for live objects only,
// reports the change and activates or deactivates components from the top down.
GameObject::GameObject(World& world, std::string name)
    : world_(world), token_(std::make_shared<const char>('o')), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  token_.reset();
  // Children first, then own components, newest first.
  while (!children_.empty()) children_.pop_back();
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::isBeingRemoved(const Component& c) { return c.removing_; }

void GameObject::refreshActiveInHierarchy() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children, as this
  // recursion does.
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& c : children_) c->refreshActiveInHierarchy();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshActiveInHierarchy();
  if (!world_.isLive(*this)) return;
  world_.structureChanged();
  propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (now) {
    // The index and the size read anew on each pass stay valid if activation leads to a component
    // being attached; an iterator would not survive the vector growing.
    for (size_t i = 0; i < components_.size(); ++i) world_.activateComponent(*components_[i]);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) world_.deactivateComponent(*components_[i]);
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject& ch = *children_[i];
    // A child that is itself switched off was inactive before and still is, so nothing below it
    // changed.
    if (ch.activeSelf_) ch.propagateActive(wasActive);
  }
}

GameObject* GameObject::findChild(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& c : children_) {
    if (c->name_ != head) continue;
    if (slash == std::string_view::npos) return c.get();
    // A miss goes on to the next child of the same name: with two children "a", the path "a/b"
    // finds a "b" under the second when the first has none.
    if (GameObject* found = c->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// Ownership passes to the caller, so dropping the result destroys the object. The result is null
// for an object with neither parent nor scene.
std::unique_ptr<GameObject> GameObject::detachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    if (it == sib.end()) return nullptr;
    auto self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    transform_.notifyWatches();
    return self;
  }
  return scene_ ? scene_->takeRoot(*this) : nullptr;
}

void GameObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->isChildOf(*this))) return;  // no cycles
  if (!newParent && !scene_) return;  // a detached tree has no root level to move to
  // The world pose and the old activity are read before detaching, because both depend on the
  // parent that is about to change.
  const glm::vec3 pos = transform_.position();
  const glm::quat rot = transform_.rotation();
  const glm::vec3 scale = transform_.lossyScale();
  const bool wasActive = activeInHierarchy();
  Scene* oldScene = scene_;
  auto self = detachFromParent();
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    transform_.notifyWatches();
    setSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else if (oldScene) {
    oldScene->addRoot(std::move(self));
  }
  refreshActiveInHierarchy();
  if (keepWorldPose) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    const glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
    // Divides out the parent's scale: a world scale of 6 under a parent of scale 2 becomes a local
    // 3. The lower bound avoids dividing by zero.
    transform_.setLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
  }
  if (!world_.isLive(*this)) return;
  world_.structureChanged();
  propagateActive(wasActive);
}

void GameObject::attachTo(GameObject& newParent, const glm::vec3& localPos, const glm::quat& localRot) {
  // The old world pose is not kept, as the local pose set next replaces it.
  setParent(&newParent, false);
  transform_.setLocalPosition(localPos);
  transform_.setLocalRotation(localRot);
}

Component& GameObject::attachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  if (ref.typeName_.empty()) ref.typeName_ = world_.registry().nameOf(ref);
  components_.push_back(std::move(c));
  if (!world_.isLive(*this)) return ref;
  world_.structureChanged();
  // In an inactive object the component is only stored; propagateActive activates it once the
  // object becomes active.
  if (activeInHierarchy()) world_.activateComponent(ref);
  return ref;
}

}  // namespace engine

// Scene roots and path lookups.
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
  // Children go before their parents so that no destructor sees a half-gone parent.
  while (!roots_.empty()) roots_.pop_back();
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj) {
  GameObject& ref = *obj;
  ref.setSceneRecursive(this);
  roots_.push_back(std::move(obj));
  return ref;
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject& obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &obj; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

GameObject* Scene::findPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* found = r->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine

// A component of an object looked up once and kept while nothing that could change the answer happens.
#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// For a controller that asks an object for one of its components every frame: the answer is
// GameObject::getComponent's, looked up again only for another object or once the world's
// structure changed (components or objects came, went or were switched on or off), so it is
// always what a lookup would give now.
template <class T>
class CachedComponent {
 public:
  T* of(const GameObject* object) {
    if (!object) return nullptr;
    const std::uint64_t version = object->world().structureVersion();
    if (object != object_ || version != version_) {
      object_ = object;
      version_ = version;
      found_ = object->getComponent<T>();
    }
    return found_;
  }

 private:
  const GameObject* object_ = nullptr;
  std::uint64_t version_ = 0;
  T* found_ = nullptr;
};

}  // namespace engine

// Watching an object's chain of transforms, and letting go of it.
#include "engine/core/PoseWatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void PoseWatch::watch(GameObject& object) {
  clear();
  for (GameObject* o = &object; o; o = o->parent()) {
    o->transform().addWatch(*this);
    watched_.push_back(&o->transform());
  }
}

void PoseWatch::clear() {
  for (Transform* t : watched_) t->removeWatch(*this);
  watched_.clear();
}

void PoseWatch::forget(const Transform& gone) { std::erase(watched_, &gone); }

}  // namespace engine

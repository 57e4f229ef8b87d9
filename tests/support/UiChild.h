// A UI element placed under a parent element, for the tests' and benchmarks' small canvases.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"

namespace testing_support {

// A child of `parent` whose rectangle hangs by its `pivot` from the `anchor` point of the parent's,
// shifted by `offset` (reference pixels) and `size` large.
inline engine::GameObject& uiChild(engine::World& world, engine::GameObject& parent, const std::string& name,
                                   glm::vec2 anchor, glm::vec2 pivot, glm::vec2 offset, glm::vec2 size) {
  engine::GameObject& o = world.adopt(std::make_unique<engine::GameObject>(world, name), &parent);
  auto& r = o.addComponent<engine::UiRect>();
  r.anchor = anchor;
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return o;
}

}  // namespace testing_support

// Gathering a course's path points.
#include "game/foundation/PathPoints.h"

#include "engine/core/GameObject.h"

namespace game {

// Flattens a group's active descendants into a list by recursion; a null group gives an empty
// list.
std::vector<engine::Ref<engine::GameObject>> PathPoints::of(const engine::GameObject* group) {
  std::vector<engine::Ref<engine::GameObject>> out;
  if (group) collect(*group, out);
  return out;
}

void PathPoints::collect(const engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
  for (auto& child : parent.children()) {
    if (!child->activeSelf()) continue;
    // Added before the recursion, so a parent precedes its own children.
    out.push_back(child->ref());
    collect(*child, out);
  }
}

}  // namespace game

// The path points of a course: every active descendant of the course's group, in hierarchy order.
#pragma once
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class PathPoints {
 public:
  // The group itself is not a point; an inactive object hides its whole branch.
  static std::vector<engine::Ref<engine::GameObject>> of(const engine::GameObject* group);

 private:
  static void collect(const engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& out);
};

}  // namespace game

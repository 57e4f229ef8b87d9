// What met an object in the current physics step, so a thing made of several colliders counts once.
#pragma once
#include <vector>

namespace game {

class OncePerStep {
 public:
  // True the first time `what` is seen in the physics step that started at `step` (game time).
  bool first(const void* what, double step);

 private:
  double step_ = -1.0;
  std::vector<const void*> seen_;
};

}  // namespace game

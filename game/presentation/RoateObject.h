// Turns its object steadily about its own z axis (a spinning prop or badge).
#pragma once
#include "engine/core/Component.h"

namespace game {

class RoateObject : public engine::Component {
 public:
  int RotationSpeed = 10;  // degrees per second, turned clockwise (negative about z)
  void update() override;
};

}  // namespace game

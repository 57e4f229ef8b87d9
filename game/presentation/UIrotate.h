// Turns an interface graphic (a spinner, a glow) about z while switched on.
#pragma once
#include "engine/core/Component.h"

namespace game {

class UIrotate : public engine::Component {
 public:
  float RotationSpeed = 120.0f;  // degrees per second of game time
  bool rotate = true;
  void update() override;
};

}  // namespace game

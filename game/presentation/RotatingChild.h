// Winds a child object round its z axis, half a degree more each frame, and logs the angle.
#pragma once
#include "engine/core/Component.h"

namespace game {

class RotatingChild : public engine::Component {
 public:
  float rotateZ = 0.0f;  // degrees; 0.2 once it starts
  void start() override;
  void update() override;
};

}  // namespace game

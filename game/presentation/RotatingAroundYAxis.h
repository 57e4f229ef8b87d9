// Turns its object about its own y axis by a fixed angle every frame (showroom turntables).
#pragma once
#include "engine/core/Component.h"

namespace game {

// The step is per frame, not per second, so the turn speed follows the frame rate.
class RotatingAroundYAxis : public engine::Component {
 public:
  float Speed = 0.0f;  // degrees per frame
  void update() override;
};

}  // namespace game

// Spins a propeller about y every frame, or a saw blade about x.
#pragma once
#include "engine/core/Component.h"

namespace game {

// The axis follows the name of the object: "SawBlade" turns about x, anything else about y.
class RotatingPropeller : public engine::Component {
 public:
  float speed = 0.0f;  // degrees per frame
  void update() override;
};

}  // namespace game

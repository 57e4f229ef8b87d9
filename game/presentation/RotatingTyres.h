// Rolls a display tyre by half a degree about z every frame.
#pragma once
#include "engine/core/Component.h"

namespace game {

class RotatingTyres : public engine::Component {
 public:
  int Direction = 1;  // kept from the scenes; the roll always goes the same way
  void update() override;
};

}  // namespace game

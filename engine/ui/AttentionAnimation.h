// A looping attention animation on a UI element (a wobbling skip or nitro button).
#pragma once
#include "engine/core/Component.h"

namespace engine {

// Playing while enabled; the renderer scales the element by a slow pulse.
class AttentionAnimation : public Component {
 public:
  float speed = 2.0f;
  float amount = 0.08f;
};

}  // namespace engine

// The radial-blur screen effect: drawn while the component is enabled (the nitro rush).
#pragma once
#include "engine/core/Component.h"

namespace engine {

// Switched by enabling and disabling the component; the window draws a zoom blur of the
// given strength around the screen centre, headless runs keep only the switch.
class RadialBlur : public Component {
 public:
  float strength = 0.35f;
  bool on() const { return isActiveAndEnabled(); }
};

}  // namespace engine

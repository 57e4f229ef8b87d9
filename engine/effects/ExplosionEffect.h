// A blast that pushes the bodies around it once, then removes its object after a while.
#pragma once
#include "engine/core/Component.h"

namespace engine {

// Placed in effect templates (a breaking box): on start every body within radius gets an
// explosion impulse; the object (with the pieces it carries) goes after lifetime, 0 keeps it.
class ExplosionEffect : public Component {
 public:
  float radius = 5.0f;
  float force = 6.0f;
  float upwardsModifier = 1.0f;
  float lifetime = 0.0f;

  void start() override;
  int bodiesPushed() const { return pushed_; }

 private:
  int pushed_ = 0;
};

}  // namespace engine

// A breakable box in a derby arena: bursts when the player drives into it and throws the bodies around it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"

namespace game {

// On an object with a trigger volume; the box itself stays and can burst again.
class BoxExplosion : public engine::Component {
 public:
  engine::TemplateRef ShatterBox;  // the burst box: its pieces and effects

  void onTriggerEnter(const engine::Collision& c) override;
  void Explode();
};

}  // namespace game

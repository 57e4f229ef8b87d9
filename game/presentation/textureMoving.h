// Scrolls the main texture of its renderer's material with elapsed game time (belts, water).
#pragma once
#include "engine/core/Component.h"

namespace game {

class textureMoving : public engine::Component {
 public:
  float horizontalScrollSpeed = 0.25f;
  float verticalScrollSpeed = 0.25f;
  bool scroll = true;

  void fixedUpdate() override;
  // Bound to trigger buttons and volumes: stops a running scroll, restarts a stopped one.
  void DoActivateTrigger();
};

}  // namespace game

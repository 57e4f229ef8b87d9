// A camera setting zone: sets the chase camera's follow height and distance on entry.
#pragma once
#include "engine/core/Component.h"

namespace game {

class CameraAngleChange : public engine::Component {
 public:
  float camDistance = 8.0f;
  float camAngle = 4.0f;
  bool changeDistance = false;
  bool changeHeight = false;

  void onTriggerEnter(const engine::Collision& c) override;
};

}  // namespace game

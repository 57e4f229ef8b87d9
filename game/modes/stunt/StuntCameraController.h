// A stunt camera zone: a short slow-motion shot from a fixed camera, then back to the chase camera.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class StuntCameraController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> StuntCamera;
  engine::Ref<engine::GameObject> mainCamera;

  void start() override;
  void onTriggerEnter(const engine::Collision& c) override;
  void SwitchingCameras();
};

}  // namespace game

// Shakes the camera for a short while after a hard hit, then puts it back exactly.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  glm::vec3 cameraInitialPosition{0.0f};
  float shakeMagnetude = 0.05f;
  float shakeTime = 0.5f;
  engine::Ref<engine::GameObject> mainCamera;

  void ShakeIt();
  void StartCameraShaking();
  void StopCameraShaking();
  bool shaking() const { return isInvoking("StartCameraShaking"); }

  void awake() override;
};

}  // namespace game

// Camera shake: a jitter repeated every 0.005 s, undone when the shake time is over.
//
// The shaken camera is the eye under the chase camera's rig, which moves the rig every frame;
// positions are therefore the eye's own (local) ones, so the shake ends exactly where it began
// relative to the rig, wherever the rig has gone meanwhile.
#include "game/modes/stunt/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void CameraShake::awake() {
  if (!mainCamera) mainCamera = gameObject().ref();
}

void CameraShake::ShakeIt() {
  engine::GameObject* cam = mainCamera.get();
  if (!cam) return;
  // A hit during a running shake extends it but keeps the rest position of the first one, so
  // the camera still ends where it was before any shaking.
  if (!shaking()) {
    cameraInitialPosition = cam->transform().localPosition();
    invokeRepeating("StartCameraShaking", 0.0, 0.005, [this] { StartCameraShaking(); });
  }
  cancelInvoke("StopCameraShaking");
  invoke("StopCameraShaking", shakeTime, [this] { StopCameraShaking(); });
}

void CameraShake::StartCameraShaking() {
  engine::GameObject* cam = mainCamera.get();
  if (!cam) return;
  engine::Random& rng = world().random();
  const float m = shakeMagnetude;
  const float x = rng.value() * m * 2.0f - m;
  const float y = rng.value() * m * 2.0f - m;
  cam->transform().setLocalPosition(cam->transform().localPosition() + glm::vec3(x, y, 0.0f));
}

void CameraShake::StopCameraShaking() {
  cancelInvoke("StartCameraShaking");
  if (engine::GameObject* cam = mainCamera.get()) cam->transform().setLocalPosition(cameraInitialPosition);
}

}  // namespace game

// Camera tour: reach test from this object, moves and turns of the toured camera.
#include "game/modes/stunt/ControllingCameraMovement.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

// Moves a camera along a list of poses, one target at a time. Each update either steps the camera
// towards the current pose or, once this object is near it, shows a black image and advances the
// index. The flag set here blocks another advance until the image is hidden 0.4 s later.
void ControllingCameraMovement::start() { MoveCameraToNextPoint = true; }

void ControllingCameraMovement::update() {
  // Past the last pose the index is out of range and the tour simply stops.
  if (currentPathObject < 0 || currentPathObject >= static_cast<int>(path.size())) return;
  engine::GameObject* point = path[static_cast<size_t>(currentPathObject)].get();
  if (!point) return;
  const glm::vec3 goal = point->transform().position();
  // Measured from this component's own object: the tour moves on only when it gets there.
  if (glm::distance(transform().position(), goal) <= DistanceFrompoint) {
    if (MoveCameraToNextPoint) ShowBlackImage();
    return;
  }
  engine::GameObject* cam = MainMenuCam.get();
  if (!cam) return;
  const float dt = static_cast<float>(world().time().deltaTime);
  const glm::vec3 here = cam->transform().position();
  const glm::vec3 d = goal - here;
  const float len = glm::length(d), step = 4.0f * dt;
  // Constant speed of 4 units per second: a frame of 0.02 s moves 0.08. A shorter remainder snaps
  // to the goal, which also avoids dividing by zero.
  cam->transform().setPosition(len <= step || len == 0.0f ? goal : here + d * (step / len));
  const float t = glm::clamp(2.0f * dt, 0.0f, 1.0f);
  cam->transform().setRotation(
      glm::normalize(glm::lerp(cam->transform().rotation(), point->transform().rotation(), t)));
}

void ControllingCameraMovement::ShowBlackImage() {
  MoveCameraToNextPoint = false;
  if (engine::GameObject* b = BlackImage.get()) b->setActive(true);
  ++currentPathObject;
  invoke("HideBlackImage", 0.4, [this] { HideBlackImage(); });
}

void ControllingCameraMovement::HideBlackImage() {
  if (engine::GameObject* b = BlackImage.get()) b->setActive(false);
  MoveCameraToNextPoint = true;
}

void ControllingCameraMovement::increasingPathNu() { ++currentPathObject; }

}  // namespace game

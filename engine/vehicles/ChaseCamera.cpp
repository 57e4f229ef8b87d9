// Chase camera following and its switches.
#include "engine/vehicles/ChaseCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

FollowRig::Settings ChaseCamera::settings() const {
  return FollowRig::Settings{distance, height, rotationDamping, heightDamping, lookHeight};
}

void ChaseCamera::SetCameraTarget(GameObject* car) {
  target = refTo(car);
  rig_.forget();  // a new car: start behind it, not swinging over from the last one
}

void ChaseCamera::SetCameraFollowing(bool on) {
  if (on && !following) rig_.forget();
  following = on;
}

ChaseCamera* ChaseCamera::find(World& world) { return world.findObjectOfType<ChaseCamera>(true); }

void ChaseCamera::snapToTarget() {
  GameObject* t = target.get();
  if (!t) return;
  rig_.snap(t->transform().position(), t->transform().forward(), settings());
  const FollowRig::Pose p = rig_.step(t->transform().position(), t->transform().forward(), settings(), 0.0f);
  transform().setPositionAndRotation(p.position, p.rotation);
}

void ChaseCamera::lateUpdate() {
  GameObject* t = target.get();
  if (!following || !t) return;
  if (!rig_.initialised()) {
    // Following starts (or resumes) from where the camera is, unless it has never been placed.
    if (gameObject().parent() == nullptr && transform().position() != glm::vec3(0.0f))
      rig_.resetFrom(transform().position(), t->transform().position());
  }
  const FollowRig::Pose p =
      rig_.step(t->transform().position(), t->transform().forward(), settings(), float(world().time().deltaTime));
  transform().setPositionAndRotation(p.position, p.rotation);
}

}  // namespace engine

// The bike camera's following.
#include "engine/vehicles/BikeFollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void BikeFollowCamera::setTarget(GameObject* bike) {
  target = refTo(bike);
  rig_.forget();
}

void BikeFollowCamera::setFollowing(bool on) {
  if (on && !following) rig_.forget();
  following = on;
}

void BikeFollowCamera::lateUpdate() {
  GameObject* t = target.get();
  if (!following || !t) return;
  const FollowRig::Settings s{distance, height, rotationDamping, heightDamping, lookHeight};
  if (!rig_.initialised() && gameObject().parent() == nullptr && transform().position() != glm::vec3(0.0f))
    rig_.resetFrom(transform().position(), t->transform().position());
  const FollowRig::Pose p = rig_.step(t->transform().position(), t->transform().forward(), s, float(world().time().deltaTime));
  transform().setPositionAndRotation(p.position, p.rotation);
}

}  // namespace engine

// The follow cameras' following and their switches.
#include "engine/vehicles/FollowCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"

namespace engine {

FollowCamera::FollowCamera(const FollowRig::Settings& defaults)
    : distance(defaults.distance),
      height(defaults.height),
      rotationDamping(defaults.rotationDamping),
      heightDamping(defaults.heightDamping),
      lookHeight(defaults.lookHeight) {}

FollowRig::Settings FollowCamera::settings() const {
  return FollowRig::Settings{distance, height, rotationDamping, heightDamping, lookHeight};
}

void FollowCamera::retarget(GameObject* next) {
  target = refTo(next);
  rig_.forget();  // a new target: start behind it, not swinging over from the last one
}

void FollowCamera::switchFollowing(bool on) {
  if (on && !following) rig_.forget();
  following = on;
}

void FollowCamera::lateUpdate() {
  GameObject* t = target.get();
  if (!following || !t) return;
  if (!rig_.initialised()) {
    // Following starts (or resumes) from where the camera is, unless it has never been placed.
    if (gameObject().parent() == nullptr && transform().position() != glm::vec3(0.0f))
      rig_.resetFrom(transform().position(), t->transform().position());
  }
  const float dt = float(world().time().deltaTime);
  // The target body's velocity, if it has a body.
  glm::vec3 velocity(0.0f);
  const RigidBody* body = targetBody_.of(t);
  if (body) velocity = body->velocity();
  const bool moving = body != nullptr;
  const FollowRig::Pose p =
      rig_.step(t->transform().position(), t->transform().forward(), settings(), dt, moving ? &velocity : nullptr);
  transform().setPositionAndRotation(p.position, p.rotation);
  widening_ += (wantedWidening(*t, p.speedShare) - widening_) * (1.0f - std::exp(-3.0f * dt));
}

}  // namespace engine

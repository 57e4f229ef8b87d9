// The bike camera's following.
#include "engine/vehicles/BikeFollowCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
// The target body's velocity into out; false for a target without a body.
bool velocityOf(const GameObject& target, glm::vec3& out) {
  const RigidBody* body = target.getComponent<RigidBody>();
  if (body) out = body->velocity();
  return body != nullptr;
}
}  // namespace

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
  const float dt = float(world().time().deltaTime);
  glm::vec3 velocity(0.0f);
  const bool moving = velocityOf(*t, velocity);
  const FollowRig::Pose p =
      rig_.step(t->transform().position(), t->transform().forward(), s, dt, moving ? &velocity : nullptr);
  transform().setPositionAndRotation(p.position, p.rotation);
  widening_ += (10.0f * p.speedShare - widening_) * (1.0f - std::exp(-3.0f * dt));
}

}  // namespace engine

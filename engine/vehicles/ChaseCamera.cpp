// Chase camera following and its switches.
#include "engine/vehicles/ChaseCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"

namespace engine {

namespace {
// The target body's velocity into out; false for a target without a body.
bool velocityOf(const GameObject& target, glm::vec3& out) {
  const RigidBody* body = target.getComponent<RigidBody>();
  if (body) out = body->velocity();
  return body != nullptr;
}
}  // namespace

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
  const float dt = float(world().time().deltaTime);
  glm::vec3 velocity(0.0f);
  const bool moving = velocityOf(*t, velocity);
  const FollowRig::Pose p =
      rig_.step(t->transform().position(), t->transform().forward(), settings(), dt, moving ? &velocity : nullptr);
  transform().setPositionAndRotation(p.position, p.rotation);
  const CarController* car = t->getComponent<CarController>();
  const float wanted = 12.0f * p.speedShare + (car && car->boosting() ? 8.0f : 0.0f);
  widening_ += (wanted - widening_) * (1.0f - std::exp(-3.0f * dt));
}

}  // namespace engine

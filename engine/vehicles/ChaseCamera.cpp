// Chase camera: its settings, its snap and its widening.
#include "engine/vehicles/ChaseCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/vehicles/CarController.h"

namespace engine {

// Gives the follow camera its chase defaults, an immediate jump to the target and a
// speed-dependent widening; the frame-by-frame following stays in FollowCamera::lateUpdate.
ChaseCamera::ChaseCamera()
    : FollowCamera(FollowRig::Settings{
          .distance = 8.0f, .height = 4.0f, .rotationDamping = 4.0f, .heightDamping = 3.0f, .lookHeight = 1.0f}) {}

ChaseCamera* ChaseCamera::find(World& world) { return world.findObjectOfType<ChaseCamera>(true); }

void ChaseCamera::snapToTarget() {
  GameObject* t = target.get();
  if (!t) return;
  rig_.snap(t->transform().position(), t->transform().forward(), settings());
  // A step of zero time yields the pose at once, without waiting for lateUpdate; `following` isn't
  // checked, so a parked camera moves too.
  const FollowRig::Pose p = rig_.step(t->transform().position(), t->transform().forward(), settings(), 0.0f);
  transform().setPositionAndRotation(p.position, p.rotation);
}

float ChaseCamera::wantedWidening(const GameObject& car, float speedShare) const {
  const CarController* controller = targetCar_.of(&car);
  // Half speed share while boosting gives 12 × 0.5 + 8 = 14; lateUpdate eases towards this, so the
  // boost's step of 8 doesn't jump.
  return 12.0f * speedShare + (controller && controller->boosting() ? 8.0f : 0.0f);
}

}  // namespace engine

// The bike camera's settings and widening.
#include "engine/vehicles/BikeFollowCamera.h"

namespace engine {

BikeFollowCamera::BikeFollowCamera()
    : FollowCamera(FollowRig::Settings{
          .distance = 5.0f, .height = 2.2f, .rotationDamping = 5.0f, .heightDamping = 4.0f, .lookHeight = 1.2f}) {}

float BikeFollowCamera::wantedWidening(const GameObject&, float speedShare) const { return 10.0f * speedShare; }

}  // namespace engine

// The motorbike's follow camera: closer and lower than the cars' chase camera.
#pragma once
#include "engine/vehicles/FollowCamera.h"

namespace engine {

class GameObject;

// Switched off (setFollowing(false) or disabling the component) it leaves its object to the
// game, which parents it to a preview mount or moves it on a respawn.
class BikeFollowCamera : public FollowCamera {
 public:
  BikeFollowCamera();

  void setTarget(GameObject* bike) { retarget(bike); }
  void setFollowing(bool on) { switchFollowing(on); }

 protected:
  // The view opens with the bike's speed.
  float wantedWidening(const GameObject& bike, float speedShare) const override;
};

}  // namespace engine

// The motorbike's follow camera: a target to follow and an on/off switch.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/FollowRig.h"

namespace engine {

class GameObject;

// Switched off (setFollowing(false) or disabling the component) it leaves its object to the
// game, which parents it to a preview mount or moves it on a respawn.
class BikeFollowCamera : public Component {
 public:
  Ref<GameObject> target;
  bool following = true;
  float distance = 5.0f;
  float height = 2.2f;
  float rotationDamping = 5.0f;
  float heightDamping = 4.0f;
  float lookHeight = 1.2f;

  void setTarget(GameObject* bike);
  void setFollowing(bool on);
  bool isFollowing() const { return following && enabled(); }
  // Degrees the view opens beyond the camera's field of view as the bike gathers speed.
  float viewWidening() const { return isFollowing() ? widening_ : 0.0f; }

  void onEnable() override { rig_.forget(); }
  void lateUpdate() override;

 private:
  FollowRig rig_;
  float widening_ = 0.0f;
};

}  // namespace engine

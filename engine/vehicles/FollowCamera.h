// What the chase and bike cameras share: a target to follow, an on/off switch and the follow settings.
#pragma once
#include "engine/core/CachedComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/FollowRig.h"

namespace engine {

class GameObject;
class RigidBody;

// While following it sets its object's world pose every late update; while not following (the
// switch off, or the component disabled) it leaves the object to the game, which parents it to a
// fly-through or preview mount or moves it on a respawn, and when following resumes it eases
// back from wherever the object is. The view widens with the target's speed, by as much as the
// camera asks for.
class FollowCamera : public Component {
 public:
  Ref<GameObject> target;
  bool following = true;
  float distance;
  float height;
  float rotationDamping;
  float heightDamping;
  float lookHeight;

  bool isFollowing() const { return following && enabled(); }
  // Degrees the view opens beyond the camera's field of view.
  float viewWidening() const { return isFollowing() ? widening_ : 0.0f; }

  // Shown again after being hidden: ease in from where the object is now.
  void onEnable() override { rig_.forget(); }
  void lateUpdate() override;

 protected:
  explicit FollowCamera(const FollowRig::Settings& defaults);
  void retarget(GameObject* next);
  void switchFollowing(bool on);
  FollowRig::Settings settings() const;
  // The widening (degrees) the view eases toward behind this target at this share of full speed.
  virtual float wantedWidening(const GameObject& followed, float speedShare) const = 0;

  FollowRig rig_;

 private:
  CachedComponent<RigidBody> targetBody_;
  float widening_ = 0.0f;
};

}  // namespace engine

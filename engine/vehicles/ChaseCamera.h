// The scene's chase camera: follows its target car from behind and above, or stays where the game puts it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/FollowRig.h"

namespace engine {

class GameObject;

// One per scene, on the object that carries the scene's main camera. While following it sets
// its object's world pose every late update; while not following it leaves the object alone
// (the game parents it to a fly-through mount or moves it), and when following resumes it
// eases back from wherever the object is.
class ChaseCamera : public Component {
 public:
  Ref<GameObject> target;
  bool following = true;
  float distance = 8.0f;
  float height = 4.0f;
  float rotationDamping = 4.0f;
  float heightDamping = 3.0f;
  float lookHeight = 1.0f;

  // --- The game's operations ---
  void SetCameraTarget(GameObject* car);
  void SetCameraFollowing(bool on);
  float GetFollowDistance() const { return distance; }
  void SetFollowDistance(float d) { distance = d; }
  void SetFollowHeight(float h) { height = h; }
  float GetFollowHeight() const { return height; }

  // The scene's chase camera, or null.
  static ChaseCamera* find(World& world);
  // Jumps to the follow pose now (after a respawn, say).
  void snapToTarget();
  // Degrees the view opens beyond the camera's field of view: with speed, more under nitro.
  float viewWidening() const { return following && enabled() ? widening_ : 0.0f; }
  // A knock (about a change of velocity in m/s) that shakes the view, for hits the car takes.
  void jolt(float size) { rig_.jolt(size); }
  const FollowRig& rig() const { return rig_; }

  // Shown again after being hidden: ease in from where the object is now.
  void onEnable() override { rig_.forget(); }
  void lateUpdate() override;

 private:
  FollowRig::Settings settings() const;
  FollowRig rig_;
  float widening_ = 0.0f;
};

}  // namespace engine

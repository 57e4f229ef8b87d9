// The scene's chase camera: follows its target car from behind and above, or stays where the game puts it.
#pragma once
#include "engine/vehicles/FollowCamera.h"

namespace engine {

class CarController;
class GameObject;
class World;

// One per scene, on the object that carries the scene's main camera.
class ChaseCamera : public FollowCamera {
 public:
  ChaseCamera();

  // --- The game's operations ---
  void SetCameraTarget(GameObject* car) { retarget(car); }
  void SetCameraFollowing(bool on) { switchFollowing(on); }
  float GetFollowDistance() const { return distance; }
  void SetFollowDistance(float d) { distance = d; }
  void SetFollowHeight(float h) { height = h; }
  float GetFollowHeight() const { return height; }

  // The scene's chase camera, or null.
  static ChaseCamera* find(World& world);
  // Jumps to the follow pose now (after a respawn, say).
  void snapToTarget();
  // A knock (about a change of velocity in m/s) that shakes the view, for hits the car takes.
  void jolt(float size) { rig_.jolt(size); }
  const FollowRig& rig() const { return rig_; }

 protected:
  // The view opens with speed, more under nitro.
  float wantedWidening(const GameObject& car, float speedShare) const override;

 private:
  mutable CachedComponent<CarController> targetCar_;
};

}  // namespace engine

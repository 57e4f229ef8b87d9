// The smoothing behind the follow cameras: yaw and height ease towards the target, distance is held.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The camera stays rigidly "distance" behind the target along a smoothed heading, so a car at
// hundreds of metres per second never drags the camera out of place; only the heading and the
// height lag, which gives the swing in corners and over crests.
class FollowRig {
 public:
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };
  struct Settings {
    float distance = 8.0f;
    float height = 4.0f;
    float rotationDamping = 4.0f;  // per second
    float heightDamping = 3.0f;    // per second
    float lookHeight = 1.0f;       // the point looked at, above the target's origin
  };

  // Starts the smoothing from a camera pose (turning following back on, a first target).
  void resetFrom(const glm::vec3& cameraPosition, const glm::vec3& targetPosition);
  // Starts exactly on the follow pose.
  void snap(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s);
  Pose step(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s, float dt);
  bool initialised() const { return initialised_; }
  void forget() { initialised_ = false; }

 private:
  static float yawOf(const glm::vec3& dir, float fallback);
  Pose pose(const glm::vec3& targetPosition, const Settings& s) const;
  float yaw_ = 0.0f;
  float height_ = 0.0f;
  bool initialised_ = false;
};

}  // namespace engine

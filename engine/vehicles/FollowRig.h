// The motion behind the follow cameras: heading and height lag, a speed-dependent pull, look-ahead and shake.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The camera sits "distance" behind the target along a smoothed heading. On top of that a
// critically damped spring lets the target pull away as it gathers speed (and come closer under braking), the
// view leads into the direction of travel, and jolts (landings, hits) shake it. The pull is
// bounded, so a car at hundreds of metres per second never drags the camera out of place.
class FollowRig {
 public:
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    float speedShare = 0.0f;  // 0 standing … 1 fast: how much wider the view may open
  };
  struct Settings {
    float distance = 8.0f;
    float height = 4.0f;
    float rotationDamping = 4.0f;  // per second
    float heightDamping = 3.0f;    // per second
    float lookHeight = 1.0f;       // the point looked at, above the target's origin
  };
  // At this speed (m/s) the pull, the look-ahead and the widening are full.
  static constexpr float kFastSpeed = 45.0f;
  // The most the target may pull away, as a share of the follow distance.
  static constexpr float kMaxPull = 0.35f;

  // Starts the smoothing from a camera pose (turning following back on, a first target).
  void resetFrom(const glm::vec3& cameraPosition, const glm::vec3& targetPosition);
  // Starts exactly on the follow pose.
  void snap(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s);
  // targetVelocity: the target body's velocity when it has one; without it the rig reads the
  // motion from the positions it is given (smoothed, and without shake).
  Pose step(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s, float dt,
            const glm::vec3* targetVelocity = nullptr);
  bool initialised() const { return initialised_; }
  void forget() { initialised_ = false; }
  // A knock of this size (about a change of velocity in m/s) shakes the view.
  void jolt(float size);
  float shake() const { return trauma_; }
  float pull() const { return pull_; }

 private:
  static float yawOf(const glm::vec3& dir, float fallback);
  void track(const glm::vec3& targetPosition, const glm::vec3* targetVelocity, const Settings& s, float dt);
  Pose pose(const glm::vec3& targetPosition, const Settings& s) const;
  float yaw_ = 0.0f;
  float height_ = 0.0f;
  bool initialised_ = false;
  // Motion of the target as the camera reads it from its positions.
  bool hasLast_ = false;
  glm::vec3 last_{0.0f};
  glm::vec3 velocity_{0.0f};
  float speed_ = 0.0f;     // smoothed, m/s over the ground
  float gain_ = 0.0f;      // smoothed change of speed, m/s²
  float pull_ = 0.0f;      // metres beyond the follow distance
  float pullRate_ = 0.0f;  // its spring's velocity
  glm::vec3 lead_{0.0f};   // look-ahead offset of the point looked at
  glm::vec3 leadRate_{0.0f};
  float trauma_ = 0.0f;  // 0 … 1
  float clock_ = 0.0f;
};

}  // namespace engine

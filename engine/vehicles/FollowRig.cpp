// Follow-camera smoothing.
#include "engine/vehicles/FollowRig.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
float wrap(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}
}  // namespace

float FollowRig::yawOf(const glm::vec3& dir, float fallback) {
  if (dir.x * dir.x + dir.z * dir.z < 1e-6f) return fallback;  // looking straight up or down
  return std::atan2(dir.x, dir.z);
}

void FollowRig::resetFrom(const glm::vec3& cameraPosition, const glm::vec3& targetPosition) {
  yaw_ = yawOf(targetPosition - cameraPosition, 0.0f);
  height_ = cameraPosition.y;
  initialised_ = true;
}

void FollowRig::snap(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s) {
  yaw_ = yawOf(targetForward, 0.0f);
  height_ = targetPosition.y + s.height;
  initialised_ = true;
}

FollowRig::Pose FollowRig::pose(const glm::vec3& targetPosition, const Settings& s) const {
  const glm::vec3 back(std::sin(yaw_), 0.0f, std::cos(yaw_));
  glm::vec3 p = targetPosition - back * s.distance;
  p.y = height_;
  const glm::vec3 look = targetPosition + glm::vec3(0.0f, s.lookHeight, 0.0f) - p;
  glm::quat r = glm::angleAxis(yaw_, glm::vec3(0, 1, 0));
  if (glm::dot(look, look) > 1e-8f) {
    const glm::vec3 f = glm::normalize(look);
    const float pitch = -std::asin(glm::clamp(f.y, -1.0f, 1.0f));
    r = glm::angleAxis(yawOf(f, yaw_), glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  }
  return {p, r};
}

FollowRig::Pose FollowRig::step(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s,
                                float dt) {
  if (!initialised_) snap(targetPosition, targetForward, s);
  const float wantedYaw = yawOf(targetForward, yaw_);
  const float kYaw = 1.0f - std::exp(-s.rotationDamping * dt);
  const float kHeight = 1.0f - std::exp(-s.heightDamping * dt);
  yaw_ = wrap(yaw_ + wrap(wantedYaw - yaw_) * kYaw);
  height_ += (targetPosition.y + s.height - height_) * kHeight;
  return pose(targetPosition, s);
}

}  // namespace engine

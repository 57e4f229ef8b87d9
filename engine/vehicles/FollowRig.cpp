// Follow-camera motion.
#include "engine/vehicles/FollowRig.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
float wrap(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}
float ease(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }
// A critically damped spring from value towards target (omega: its stiffness, per second). It
// carries a velocity, so the camera gathers and sheds its lag smoothly instead of jumping to a
// new rate, never overshoots, and stays steady at any frame time.
template <typename T>
void springTo(T& value, T& velocity, const T& target, float omega, float dt) {
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const T offset = value - target;
  const T push = (velocity + omega * offset) * dt;
  velocity = (velocity - omega * push) * decay;
  value = target + (offset + push) * decay;
}
// A jump this long in one frame is a respawn or a teleport, not motion.
constexpr float kTeleport = 40.0f;
}  // namespace

float FollowRig::yawOf(const glm::vec3& dir, float fallback) {
  if (dir.x * dir.x + dir.z * dir.z < 1e-6f) return fallback;  // looking straight up or down
  return std::atan2(dir.x, dir.z);
}

// Speed, pull and look-ahead carry on from their old values. Clearing hasLast_ makes the next
// track call only record a position, so the change of target is not read as motion.
void FollowRig::resetFrom(const glm::vec3& cameraPosition, const glm::vec3& targetPosition) {
  yaw_ = yawOf(targetPosition - cameraPosition, 0.0f);
  height_ = cameraPosition.y;
  initialised_ = true;
  hasLast_ = false;
}

void FollowRig::snap(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s) {
  yaw_ = yawOf(targetForward, 0.0f);
  height_ = targetPosition.y + s.height;
  initialised_ = true;
  hasLast_ = false;
  speed_ = gain_ = pull_ = pullRate_ = 0.0f;
  lead_ = leadRate_ = glm::vec3(0.0f);
  velocity_ = glm::vec3(0.0f);
}

// Knocks add up to at most 1: a size of 10 adds 0.5. Sizes of zero or below are dropped, and track
// relies on that.
void FollowRig::jolt(float size) {
  if (std::isfinite(size) && size > 0.0f) trauma_ = std::min(1.0f, trauma_ + size * 0.05f);
}

void FollowRig::track(const glm::vec3& targetPosition, const glm::vec3* targetVelocity, const Settings& s, float dt) {
  if (dt <= 0.0f) return;
  const glm::vec3 moved = targetPosition - last_;
  const bool known = targetVelocity && std::isfinite(targetVelocity->x + targetVelocity->y + targetVelocity->z);
  if (!hasLast_ || !std::isfinite(moved.x + moved.y + moved.z) || glm::length(moved) > kTeleport) {
    hasLast_ = true;
    last_ = targetPosition;
    velocity_ = known ? *targetVelocity : glm::vec3(0.0f);
    return;
  }
  last_ = targetPosition;
  glm::vec3 v;
  if (known) {
    v = *targetVelocity;
    // A sudden change of velocity beyond what gravity gives in a frame: a landing or a hit.
    jolt(glm::length(v - velocity_) - 9.81f * dt * 2.0f - 1.5f);
  } else {
    // Positions move in physics steps, not frames: smooth what they say.
    v = velocity_ + (moved / dt - velocity_) * ease(8.0f, dt);
  }
  velocity_ = v;
  const float flat = std::sqrt(v.x * v.x + v.z * v.z);
  const float before = speed_;
  speed_ += (flat - speed_) * ease(3.0f, dt);
  gain_ += ((speed_ - before) / dt - gain_) * ease(2.0f, dt);
  const float wanted = glm::clamp(0.035f * speed_ + 0.18f * gain_, -0.15f * s.distance, kMaxPull * s.distance);
  springTo(pull_, pullRate_, wanted, 5.0f, dt);
  const float share = std::min(speed_ / kFastSpeed, 1.0f);
  const glm::vec3 heading = flat > 0.5f ? glm::vec3(v.x, 0.0f, v.z) / flat : glm::vec3(0.0f);
  springTo(lead_, leadRate_, heading * (2.5f * share), 4.0f, dt);
}

FollowRig::Pose FollowRig::pose(const glm::vec3& targetPosition, const Settings& s) const {
  const glm::vec3 back(std::sin(yaw_), 0.0f, std::cos(yaw_));
  glm::vec3 p = targetPosition - back * (s.distance + pull_);
  p.y = height_;
  const glm::vec3 look = targetPosition + lead_ + glm::vec3(0.0f, s.lookHeight, 0.0f) - p;
  glm::quat r = glm::angleAxis(yaw_, glm::vec3(0, 1, 0));
  if (glm::dot(look, look) > 1e-8f) {
    const glm::vec3 f = glm::normalize(look);
    // A positive turn about x tips +z downwards, hence the minus sign for looking up. The clamp
    // keeps rounding from pushing asin out of range.
    const float pitch = -std::asin(glm::clamp(f.y, -1.0f, 1.0f));
    r = glm::angleAxis(yawOf(f, yaw_), glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  }
  if (trauma_ > 0.001f) {
    // Shake grows with the square of the knock; a few unrelated waves keep it from looking regular.
    const float a = glm::radians(2.5f) * trauma_ * trauma_;
    const float t = clock_;
    const glm::vec3 angles(std::sin(t * 37.0f) + 0.5f * std::sin(t * 71.0f + 1.3f),
                           std::sin(t * 29.0f + 2.1f) + 0.5f * std::sin(t * 53.0f + 0.4f),
                           0.6f * std::sin(t * 43.0f + 4.2f));
    r = r * glm::quat(angles * a);
  }
  return {p, r, std::min(speed_ / kFastSpeed, 1.0f)};
}

FollowRig::Pose FollowRig::step(const glm::vec3& targetPosition, const glm::vec3& targetForward, const Settings& s,
                                float dt, const glm::vec3* targetVelocity) {
  // The order matters: track renews speed_, which the height below and the final pose both read.
  if (!initialised_) snap(targetPosition, targetForward, s);
  track(targetPosition, targetVelocity, s, dt);
  const float wantedYaw = yawOf(targetForward, yaw_);
  yaw_ = wrap(yaw_ + wrap(wantedYaw - yaw_) * ease(s.rotationDamping, dt));
  // A little lower at speed: the ground rushes by closer.
  const float share = std::min(speed_ / kFastSpeed, 1.0f);
  height_ += (targetPosition.y + s.height * (1.0f - 0.12f * share) - height_) * ease(s.heightDamping, dt);
  if (dt > 0.0f) {
    clock_ += dt;
    // The shake fades linearly, a full one in about 0.7 s.
    trauma_ = std::max(0.0f, trauma_ - 1.4f * dt);
  }
  return pose(targetPosition, s);
}

}  // namespace engine

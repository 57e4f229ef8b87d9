// Interpolating and briefly extrapolating a remote copy's states.
#include "engine/net/SnapshotBuffer.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace engine::net {

namespace {

glm::quat toQuat(const Pose& p) { return glm::quat(p.rotation[3], p.rotation[0], p.rotation[1], p.rotation[2]); }

Pose make(const glm::vec3& pos, const glm::quat& q) {
  Pose p;
  p.position = {pos.x, pos.y, pos.z};
  p.rotation = {q.x, q.y, q.z, q.w};
  return p;
}

glm::vec3 toVec(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

}  // namespace

void SnapshotBuffer::add(double senderTime, double arrivalTime, const Pose& pose,
                         const std::array<float, 3>& velocity) {
  const double offset = arrivalTime - senderTime;
  // The fastest arrival is the truest offset; a slowly rising floor follows a drifting clock.
  if (!haveOffset_ || offset < offset_)
    offset_ = offset;
  else
    offset_ += (offset - offset_) * 0.01;
  haveOffset_ = true;
  // States come in order on their channel, but keep the buffer sorted all the same.
  auto at =
      std::upper_bound(snaps_.begin(), snaps_.end(), senderTime, [](double t, const Snap& s) { return t < s.time; });
  if (at != snaps_.begin() && std::prev(at)->time == senderTime) return;
  snaps_.insert(at, Snap{senderTime, pose, velocity});
  while (snaps_.size() > kCapacity) snaps_.pop_front();
}

std::optional<Pose> SnapshotBuffer::sample(double now) const {
  if (snaps_.empty()) return std::nullopt;
  const double t = now - offset_ - kDelay;
  if (t <= snaps_.front().time) return snaps_.front().pose;
  const Snap& last = snaps_.back();
  if (t >= last.time) {
    const float ahead = static_cast<float>(std::min(t - last.time, kMaxExtrapolation));
    return make(toVec(last.pose.position) + toVec(last.velocity) * ahead, toQuat(last.pose));
  }
  auto next = std::upper_bound(snaps_.begin(), snaps_.end(), t, [](double v, const Snap& s) { return v < s.time; });
  const Snap& b = *next;
  const Snap& a = *std::prev(next);
  const float f = static_cast<float>((t - a.time) / (b.time - a.time));
  return make(glm::mix(toVec(a.pose.position), toVec(b.pose.position), f),
              glm::slerp(toQuat(a.pose), toQuat(b.pose), f));
}

}  // namespace engine::net

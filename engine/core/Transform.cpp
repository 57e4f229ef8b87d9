// Transform maths: local and world poses over the object hierarchy.
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/PoseWatch.h"

namespace engine {

// Keeps an object's local pose and derives world poses from it on demand by walking up the
// parents, with no world matrix stored. Each read or write first settles a pose handed to
// poseLater, so a delayed pose cannot be seen stale or overwrite a newer one. World setters
// convert into the parent's space, and each write raises the version and tells the watches.
Transform::~Transform() {
  for (PoseWatch* w : watches_) w->forget(*this);
}

void Transform::runPoser() const {
  Poser* p = poser_;
  // Cleared before the call: the poser uses the setters, which settle first and would otherwise
  // call it again without end.
  poser_ = nullptr;
  // Transforms live inside their objects, never as constants: a read that makes a waiting pose
  // writes the object it reads.
  p->pose(const_cast<Transform&>(*this));
}

void Transform::notifyAll() const {
  // A callback only notes the change, so the list cannot change under this walk.
  for (PoseWatch* w : watches_) w->changed();
}

void Transform::removeWatch(PoseWatch& w) {
  // From the back: objects usually go newest first, so the watch is found at once.
  auto it = std::find(watches_.rbegin(), watches_.rend(), &w);
  // The last watch fills the gap, so order is not kept: removing a from [a, b, c] leaves [c, b].
  if (it == watches_.rend()) return;
  *it = watches_.back();
  watches_.pop_back();
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

// The rightmost factor acts first, hence roll, pitch, yaw. A yaw of 90 turns +Z to +X.
glm::quat Transform::quatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::eulerFromQuat(const glm::quat& qIn) {
  // Inverse of Y * X * Z; angles wrapped to [0, 360) as a player would read them.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm indexes column first, so m[2][1] is minus the sine of the pitch. The clamp keeps rounding
  // from pushing it past 1, where asin gives NaN.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis, so
    // roll is set to 0 and yaw takes both: pitch 90, yaw 30, roll 10 reads as 90, 20, 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Rounding just below a full turn reads as 0: -0.0001 first becomes 359.9999.
    if (w >= 359.9995f) w = 0.0f;
    return w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::mat4 Transform::localMatrix() const {
  settle();
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
  const Transform* p = parent();
  return p ? p->localToWorld() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
  settle();
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  settle();
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies the scales axis by axis and ignores the rotations between them, so it is exact only
// while the axes stay aligned.
glm::vec3 Transform::lossyScale() const {
  settle();
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
  settle();
  const Transform* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
  wrote();
}

void Transform::setRotation(const glm::quat& r) {
  settle();
  const Transform* par = parent();
  // rotation() multiplies the parent's rotation by the local one, so the parent's inverse goes on
  // the left.
  localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * r : r);
  wrote();
}

// Counts as two writes: the version rises by 2 and watches are told twice.
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  setPosition(p);
  setRotation(r);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::translate(const glm::vec3& delta, bool inWorldSpace) {
  setPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool inWorldSpace) {
  const glm::quat q = quatFromEuler(eulerDegrees);
  // Multiplying on the left turns about world axes, on the right about the object's own.
  if (inWorldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation() * q);
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  // Looking along worldUp leaves no sideways direction; with the default up, +X is at right angles
  // to the view.
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine

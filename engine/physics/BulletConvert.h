// Conversions between the engine's GLM types and Bullet's, used inside engine/physics.
#pragma once
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bullet {

inline btVector3 toBt(const glm::vec3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }
// Both constructors take x, y, z, w in this order, so nothing is reordered here, unlike on the way
// back.
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(btScalar(q.x), btScalar(q.y), btScalar(q.z), btScalar(q.w)); }
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }
inline glm::vec3 toGlm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
// The GLM constructor takes w first while Bullet keeps it last: Bullet's identity (0, 0, 0, 1) is
// passed as (1, 0, 0, 0).
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

}  // namespace engine::bullet

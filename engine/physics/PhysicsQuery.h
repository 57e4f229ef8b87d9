// The world's queries: the closest collider along a ray, and every collider overlapping a shape.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/physics/RaycastHit.h"

class btCollisionShape;
class btCollisionWorld;

namespace engine {

class Collider;
class PhysicsWorld;
class RigidBody;

// Reads the Bullet world as it stands: the caller (PhysicsWorld) applies pending moves first.
class PhysicsQuery {
 public:
  PhysicsQuery(const PhysicsWorld& physics, btCollisionWorld& collision);

  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    std::uint32_t layerMask, bool hitTriggers, const RigidBody* ignoreBody) const;
  std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                    std::uint32_t layerMask, bool hitTriggers) const;
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                       bool hitTriggers) const;

 private:
  std::vector<Collider*> overlapShape(btCollisionShape& shape, const glm::vec3& center, const glm::quat& rotation,
                                      std::uint32_t layerMask, bool hitTriggers) const;

  const PhysicsWorld& physics_;
  btCollisionWorld& collision_;
};

}  // namespace engine

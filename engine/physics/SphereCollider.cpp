// The sphere shape; a non-uniform scale takes its largest axis, as a sphere cannot stretch.
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) {
  const float s = glm::max(scale.x, glm::max(scale.y, scale.z));
  return std::make_unique<btSphereShape>(btScalar(glm::max(std::abs(radius) * s, 1e-3f)));
}

}  // namespace engine

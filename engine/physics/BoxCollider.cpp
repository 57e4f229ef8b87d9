// The box shape, sized by the object's scale.
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) {
  const glm::vec3 half = glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-3f));
  return std::make_unique<btBoxShape>(bullet::toBt(half));
}

}  // namespace engine

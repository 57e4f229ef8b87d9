// The capsule shape along its axis; the other two scale axes size its radius.
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) {
  const int axis = direction >= X && direction <= Z ? direction : Y;
  const float along = scale[axis];
  const float across = glm::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float r = glm::max(std::abs(radius) * across, 1e-3f);
  // Height counts the caps; a capsule shorter than its diameter is a sphere.
  const float cylinder = glm::max(std::abs(height) * along - 2.0f * r, 0.0f);
  switch (axis) {
    case X:
      return std::make_unique<btCapsuleShapeX>(btScalar(r), btScalar(cylinder));
    case Z:
      return std::make_unique<btCapsuleShapeZ>(btScalar(r), btScalar(cylinder));
    default:
      return std::make_unique<btCapsuleShape>(btScalar(r), btScalar(cylinder));
  }
}

}  // namespace engine

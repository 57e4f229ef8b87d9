// A box-shaped collider: size along the object's local axes, around center.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
};

}  // namespace engine

// A sphere-shaped collider around center; the largest axis of the object's scale sizes it.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
};

}  // namespace engine

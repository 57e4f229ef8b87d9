// A capsule-shaped collider: total height (caps included) along one local axis, around center.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  float radius = 0.5f;
  float height = 2.0f;
  int direction = Y;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
};

}  // namespace engine

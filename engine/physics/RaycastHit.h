// What a ray cast reports about the closest collider it met.
#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  RigidBody* body = nullptr;         // the body the collider belongs to, null for static colliders
};

}  // namespace engine

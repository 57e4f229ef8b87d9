// What a trigger or collision callback is told about the other party.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// The other collider of a trigger or collision pair, seen from the receiving side.
struct Collision {
  GameObject* other = nullptr;         // the other collider's object
  Component* otherCollider = nullptr;  // the other collider component
  GameObject* otherBody = nullptr;     // the object carrying the other rigid body, if any
  glm::vec3 relativeVelocity{0.0f};    // other's velocity minus ours at first contact
  std::vector<ContactPoint> contacts;  // empty for triggers
  float relativeSpeed() const { return glm::length(relativeVelocity); }
};

}  // namespace engine

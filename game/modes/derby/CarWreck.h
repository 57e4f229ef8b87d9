// What a derby car shows of its damage, and what becomes of it when it is destroyed.
#pragma once
#include <array>
#include <glm/glm.hpp>

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

// Shared by the opponents and the player's vehicle: both smoke, burn and fall apart the same way.
class CarWreck {
 public:
  // The damage smoke rule: 21 to 40 health lights the smoke; 20 or less puts it out and lights
  // the fire; above 40 nothing changes.
  static void damageSmoke(int health, engine::GameObject* smoke, engine::GameObject* fire);
  // A push in world axes at a point: an instant change of velocity, whatever the car's mass.
  static void push(engine::RigidBody* body, const glm::vec3& velocityChange, const glm::vec3& at);
  // The wreck: untagged, wheel colliders off and the car controller disabled, smoke out and the
  // blast on.
  static void stop(engine::GameObject& car, engine::GameObject* smoke, engine::GameObject* blast);
  // Each wheel model gets a body and a box collider and falls off; detached wheels leave the
  // car's object, so they outlive the wreck.
  static void looseWheels(const std::array<engine::GameObject*, 4>& wheelModels, bool detach);
  // The point a push is applied at: the first contact point, else the car's own position.
  static glm::vec3 pushPoint(const engine::GameObject& car, const glm::vec3* contact);
};

}  // namespace game

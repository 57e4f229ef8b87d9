// What an opponent car carries for the race: its paint materials, its nitro flame, its body and driver.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AIDriver;
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class AiData : public engine::Component {
 public:
  std::vector<std::string> carMaterials;  // names of the shared paint materials
  engine::Ref<engine::GameObject> NOS;
  engine::Ref<engine::RigidBody> rigidBody;  // taken when the car starts
  engine::Ref<engine::AIDriver> driver;

  void start() override;
  // Puts the car at its driver's current waypoint, at rest.
  void Respawn();
};

}  // namespace game

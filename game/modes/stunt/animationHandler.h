// The settings of a stunt animation launcher; it has no behaviour of its own.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class animationHandler : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cameraObj;
  engine::Ref<engine::GameObject> camobj2;
  bool changeCamera = true;
  bool freeze = false;
  bool UseVelocity = false;
  float Speed = 20.0f;
  engine::Ref<engine::GameObject> spineController;
  glm::vec3 AddVelocity{0.0f};
};

}  // namespace game

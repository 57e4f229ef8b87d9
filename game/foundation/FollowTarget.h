// A floating panel that hangs at an offset from its target, and goes when the target goes.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class FollowTarget : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> lookat;
  glm::vec3 distance{0.0f};
  engine::Ref<engine::Image> HealthImage;

  void update() override;
  void DestroyTarget();
};

}  // namespace game

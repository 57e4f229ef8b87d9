// A repeating obstacle spawner: a copy of a template every 4 s, each kept for 700 s.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ControllingAssets : public engine::Component {
 public:
  engine::TemplateRef Objects;
  engine::Ref<engine::GameObject> Target;

  void start() override;
  void RepeatingRocks();
  engine::Routine DestroyTemp(engine::Ref<engine::GameObject> copy);
};

}  // namespace game

// Turns the pixel offsets of an interface subtree into anchors, so it scales with its parents.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// A one-shot layout step: when the object starts, setanchors runs once for it and every
// descendant. A rectangle inside a rectangle moves its offset into its anchor (anchor +=
// offset / parent size) and keeps its place at the reference size.
class OrvanUiAnchor : public engine::Component {
 public:
  void start() override;
  void setanchors(engine::GameObject* root);
};

}  // namespace game

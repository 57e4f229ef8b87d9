// Offsets into anchors.
#include "game/presentation/OrvanUiAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {

// Parents first, so a parent box is always measured before its children change.
void anchorTree(engine::GameObject& obj, const engine::UiBox& canvasRoot) {
  auto* rect = obj.getComponent<engine::UiRect>();
  engine::GameObject* parent = obj.parent();
  // The canvas is the outermost rectangle.
  const bool parentIsRect =
      parent && (parent->getComponent<engine::UiRect>() || parent->getComponent<engine::Canvas>());
  if (rect && parentIsRect) {
    const glm::vec2 parentSize = engine::UiLayout::boxOf(*parent, canvasRoot).size();
    for (int axis = 0; axis < 2; ++axis) {
      if (parentSize[axis] <= 0.0f) continue;  // a collapsed parent has no scale to follow
      rect->anchor[axis] += rect->offset[axis] / parentSize[axis];
      rect->offset[axis] = 0.0f;
    }
  }
  for (auto& child : obj.children()) anchorTree(*child, canvasRoot);
}

}  // namespace

void OrvanUiAnchor::start() { setanchors(&gameObject()); }

void OrvanUiAnchor::setanchors(engine::GameObject* root) {
  if (!root) return;
  const engine::Canvas* canvas = engine::UiLayout::canvasOf(*root);
  const glm::vec2 reference = canvas ? canvas->referenceSize : glm::vec2(1280.0f, 720.0f);
  anchorTree(*root, engine::UiBox{glm::vec2(0.0f), reference});
}

}  // namespace game

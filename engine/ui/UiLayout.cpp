// UI rectangle placement.
#include "engine/ui/UiLayout.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

float UiLayout::canvasScale(const glm::vec2& referenceSize, const glm::vec2& windowSize) {
  if (referenceSize.x <= 0 || referenceSize.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0) return 1.0f;
  // A 1280 × 720 reference in a 2560 × 720 window gives sqrt(2 × 1) ≈ 1.41, and canvasBox then
  // about 1810 × 509 canvas pixels.
  return std::sqrt((windowSize.x / referenceSize.x) * (windowSize.y / referenceSize.y));
}

UiBox UiLayout::canvasBox(const glm::vec2& referenceSize, const glm::vec2& windowSize) {
  const float s = canvasScale(referenceSize, windowSize);
  const glm::vec2 size = windowSize.x > 0 && windowSize.y > 0 ? windowSize / s : referenceSize;
  return UiBox{glm::vec2(0.0f), size};
}

UiBox UiLayout::place(const UiRect& rect, const UiBox& parent) {
  const glm::vec2 p = parent.size();
  const glm::vec2 size(rect.size.x > 0 ? rect.size.x : p.x, rect.size.y > 0 ? rect.size.y : p.y);
  const glm::vec2 pivotAt = parent.min + rect.anchor * p + rect.offset;
  // The pivot is a fraction of the element's own size: centred in a 1000 × 500 parent at the
  // origin, a 200 × 100 element has pivotAt (500, 250) and min (400, 200).
  const glm::vec2 min = pivotAt - rect.pivot * size;
  return UiBox{min, min + size};
}

UiBox UiLayout::boxOf(const GameObject& obj, const UiBox& canvasRoot) {
  // Ends the recursion before any UiRect is read, so one on the canvas object itself has no
  // effect.
  if (obj.getComponent<Canvas>() || !obj.parent()) return canvasRoot;
  const UiBox parent = boxOf(*obj.parent(), canvasRoot);
  const UiRect* rect = obj.getComponent<UiRect>();
  return rect ? place(*rect, parent) : parent;
}

Canvas* UiLayout::canvasOf(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine

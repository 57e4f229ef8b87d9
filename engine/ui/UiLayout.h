// Where UI elements land: rectangles on the canvas and in the window.
#pragma once
#include <glm/glm.hpp>

namespace engine {

class Canvas;
class GameObject;
class UiRect;

// An axis-aligned rectangle in canvas pixels, +Y up, origin at the bottom-left.
struct UiBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool contains(const glm::vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class UiLayout {
 public:
  // A screen-space canvas's scale in a window of that size: the geometric mean of the width
  // and height ratios, so the reference layout neither overflows nor shrinks on odd shapes.
  static float canvasScale(const glm::vec2& referenceSize, const glm::vec2& windowSize);
  // The canvas rectangle in canvas pixels: the window divided by the scale.
  static UiBox canvasBox(const glm::vec2& referenceSize, const glm::vec2& windowSize);
  // A rectangle placed in its parent: anchor point of the parent plus offset is where the
  // pivot of the rectangle lands; a size of 0 on an axis stretches over the parent.
  static UiBox place(const UiRect& rect, const UiBox& parent);
  // The rectangle of obj: its UiRect in its parent's rectangle, up to its canvas (whose box
  // is canvasRoot); objects without a UiRect cover their parent.
  static UiBox boxOf(const GameObject& obj, const UiBox& canvasRoot);
  // The nearest canvas above (or on) obj, null for objects outside any canvas.
  static Canvas* canvasOf(const GameObject& obj);
};

}  // namespace engine

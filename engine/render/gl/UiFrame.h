// The UI of one frame laid out in window pixels: what is drawn where, and what a click hits.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiLayout.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class Text;
class World;
struct SceneView;

struct UiElement {
  GameObject* object = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  InputField* input = nullptr;
  UiBox box;                 // the laid-out box, canvas pixels
  glm::mat3 toWindow{1.0f};  // canvas pixels → window pixels (y down), with scale, pulse and turn
  glm::vec2 corners[4];      // box corners in the window: bottom-left, bottom-right, top-right, top-left
  float pixelScale = 1.0f;   // window pixels per canvas pixel (font sizes)
  bool turned = false;       // rotated: no rounded corners
  glm::vec2 windowPoint(const glm::vec2& canvasPoint) const;
  bool contains(const glm::vec2& windowPoint) const;
};

class UiFrame {
 public:
  // Lays out every active canvas, lowest sort order first, each in hierarchy order.
  // World-space canvases need view (the frame's camera) and are skipped without one.
  void build(World& world, const glm::vec2& windowSize, const SceneView* view);
  const std::vector<UiElement>& elements() const { return elements_; }
  // The topmost graphic under the point, or null.
  const UiElement* hit(const glm::vec2& windowPoint) const;
  // The button a press at that point reaches: the nearest button at or above the topmost
  // graphic under it, when that button can be pressed now. Null when nothing or something
  // unpressable is on top (a full-screen loading picture blocks the menu below it).
  Button* buttonAt(const glm::vec2& windowPoint) const;
  // The interactable input field at the top under the point, or null.
  InputField* fieldAt(const glm::vec2& windowPoint) const;
  // The attention pulse of an element's object at time t (1 when it has none).
  static float pulseOf(const GameObject& obj, double t);

 private:
  void visit(GameObject& obj, const UiBox& parentBox, const glm::mat3& parentToWindow, float pixelScale, double t);
  std::vector<UiElement> elements_;
};

}  // namespace engine

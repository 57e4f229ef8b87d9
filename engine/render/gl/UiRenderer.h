// Draws a laid-out UI frame with Dear ImGui: images, texts, buttons, input fields, the spinner.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ImFont;

namespace engine {

class Button;
class InputField;
class World;
class UiFrame;
struct UiElement;

class UiRenderer {
 public:
  // Adds the UI font to ImGui's atlas (DejaVu Sans when installed, else ImGui's own); call
  // once after the ImGui context exists and before its first frame.
  void init();
  // Draws into the current ImGui frame. hovered / pressed tint those buttons.
  // focus is a text field the player just clicked: it takes the keyboard.
  void draw(World& world, const UiFrame& frame, const glm::vec2& windowSize, const Button* hovered,
            const Button* pressed, const InputField* focus);
  // True while a text field has the keyboard (the game's keys stay quiet then).
  bool editingText() const { return editing_; }
  ImFont* font() const { return font_; }
  // For each element of the frame, the limit its fill keeps to; and the index of the fill a
  // text element stands on (the topmost solid graphic under its centre), or -1 over the scene.
  static std::vector<float> fillLimits(const UiFrame& frame);
  static int fillUnder(const UiFrame& frame, size_t index);

 private:
  struct FieldState {
    std::weak_ptr<const char> owner;
    std::string buffer;
  };
  // limit: the brightest luminance the fill may show for the text standing on it (1: no text).
  void drawImage(const UiElement& e, const Button* hovered, const Button* pressed, double time, float limit);
  void drawDefaultButton(const UiElement& e, const Button* hovered, const Button* pressed, float limit);
  void drawText(const UiElement& e, bool onFill);

  void drawInput(const UiElement& e, int index, bool focus);
  void drawBusy(World& world, const glm::vec2& windowSize, double time);

  ImFont* font_ = nullptr;
  std::vector<ImFont*> sized_;  // the same face baked at a few sizes
  ImFont* fontFor(float size) const;
  std::unordered_map<const InputField*, FieldState> fields_;
  bool editing_ = false;
};

}  // namespace engine

// How a sprite name looks: a base colour and a simple glyph drawn over a rounded rectangle.
#pragma once
#include <glm/glm.hpp>
#include <string>

struct ImDrawList;

namespace engine {

struct SpriteLook {
  enum class Glyph {
    None,
    SoundOn,
    SoundOff,
    Check,
    Lock,
    Coin,
    Star,
    Play,
    Back,
    Pause,
    Close,
    Settings,
    Home,
    Restart,
    Car,
    Wheel,
    Tilt,
    Buttons,
    Video,
    Fuel,
    Health,
    Nitro,
    Loading,
    Brake,
    Accelerate,
    Camera
  };
  glm::vec4 tint{1.0f};  // multiplied with the image colour
  Glyph glyph = Glyph::None;
  bool rounded = true;
  bool round = false;       // a disc (a lamp) rather than a rounded rectangle
  bool dimsScreen = false;  // a dialog ("…dim…"): the whole window darkens behind it

  // Words in the name choose the look ("SoundOn", "LockImg", "NextBtn", "FuelBar"…); an
  // unknown name is a plain rounded panel, an empty name a plain white rectangle. A "lamp" is a
  // disc lit in the colour its name gives ("lamp_red", "lamp_green", "lamp_amber"), else dark.
  static SpriteLook of(const std::string& spriteName);
  // Draws the glyph inside the window rectangle [min, max] in colour (ABGR as ImGui packs it).
  static void drawGlyph(ImDrawList& list, Glyph glyph, const glm::vec2& min, const glm::vec2& max, unsigned color,
                        double time);
};

}  // namespace engine

// Sprite looks and their glyphs.
#include "engine/render/gl/SpriteLook.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Matches anywhere in the name, inside longer words too, and heeds case, so `s` must already be in
// lower case.
bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// Turns glyph coordinates into pixels: the centre is (0, 0), one unit is `r`, and y grows
// downwards. With centre (100, 50) and `r` 20, (0.5, -0.5) lands on (110, 40).
ImVec2 at(const glm::vec2& c, float r, float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); }

}  // namespace

// Decides in a fixed order: an empty name, then lamps, then the first word of the table found in
// the name, and last the plain slate. Fields that the chosen branch leaves alone keep their
// defaults.
SpriteLook SpriteLook::of(const std::string& name) {
  std::string s(name);
  // The parameter is `unsigned char` because `tolower` is undefined for negative values, which a
  // plain `char` can hold for letters outside ASCII.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  SpriteLook look;
  if (s.empty()) {
    look.rounded = false;
    return look;
  }
  // Lamps are settled before the table, so any other word in their name is ignored. Red is tested
  // first, then green, then amber; a lamp with none of these is dark grey, like one switched off.
  if (has(s, "lamp")) {
    look.round = true;
    look.tint = has(s, "red")     ? glm::vec4(1.0f, 0.12f, 0.08f, 1)
                : has(s, "green") ? glm::vec4(0.15f, 1.0f, 0.3f, 1)
                : has(s, "amber") ? glm::vec4(1.0f, 0.7f, 0.1f, 1)
                                  : glm::vec4(0.16f, 0.16f, 0.18f, 1);
    return look;
  }
  // Independent of the glyph: a name with both "dim" and "menu" dims the screen and still gets the
  // home glyph.
  look.dimsScreen = has(s, "dim");
  using G = Glyph;
  // Order matters: "unselected" before "selected", "soundoff" before "sound", "restart" before
  // "star", "message" (plain plates that carry their own text) before any other word.
  static const std::pair<const char*, std::pair<G, glm::vec4>> kWords[] = {
      {"message", {G::None, {0.85f, 0.88f, 0.95f, 1}}},
      {"brake", {G::Brake, {0.9f, 0.3f, 0.25f, 1}}},
      {"accel", {G::Accelerate, {0.3f, 0.8f, 0.35f, 1}}},
      {"camera", {G::Camera, {0.45f, 0.5f, 0.65f, 1}}},
      {"reset", {G::Restart, {0.95f, 0.65f, 0.2f, 1}}},
      {"loading", {G::Loading, {0.1f, 0.14f, 0.25f, 1}}},
      {"soundoff", {G::SoundOff, {0.55f, 0.55f, 0.6f, 1}}},
      {"sound", {G::SoundOn, {0.25f, 0.65f, 0.95f, 1}}},
      {"unselected", {G::None, {0.5f, 0.5f, 0.55f, 1}}},
      {"selected", {G::Check, {0.3f, 0.8f, 0.35f, 1}}},
      {"lock", {G::Lock, {0.45f, 0.45f, 0.5f, 1}}},
      {"coin", {G::Coin, {1.0f, 0.8f, 0.2f, 1}}},
      {"point", {G::Coin, {1.0f, 0.8f, 0.2f, 1}}},
      {"restart", {G::Restart, {0.95f, 0.65f, 0.2f, 1}}},
      {"retry", {G::Restart, {0.95f, 0.65f, 0.2f, 1}}},
      {"star", {G::Star, {1.0f, 0.85f, 0.25f, 1}}},
      {"pause", {G::Pause, {0.95f, 0.6f, 0.15f, 1}}},
      {"play", {G::Play, {0.3f, 0.8f, 0.35f, 1}}},
      {"next", {G::Play, {0.3f, 0.75f, 0.95f, 1}}},
      {"right", {G::Play, {0.3f, 0.75f, 0.95f, 1}}},
      {"back", {G::Back, {0.9f, 0.45f, 0.3f, 1}}},
      {"prev", {G::Back, {0.3f, 0.75f, 0.95f, 1}}},
      {"left", {G::Back, {0.3f, 0.75f, 0.95f, 1}}},
      {"close", {G::Close, {0.9f, 0.3f, 0.3f, 1}}},
      {"exit", {G::Close, {0.9f, 0.3f, 0.3f, 1}}},
      {"setting", {G::Settings, {0.6f, 0.6f, 0.7f, 1}}},
      {"home", {G::Home, {0.3f, 0.7f, 0.9f, 1}}},
      {"menu", {G::Home, {0.3f, 0.7f, 0.9f, 1}}},
      {"car", {G::Car, {0.85f, 0.25f, 0.25f, 1}}},
      {"vehicle", {G::Car, {0.85f, 0.25f, 0.25f, 1}}},
      {"steering", {G::Wheel, {0.35f, 0.4f, 0.5f, 1}}},
      {"tilt", {G::Tilt, {0.35f, 0.4f, 0.5f, 1}}},
      {"buttons", {G::Buttons, {0.35f, 0.4f, 0.5f, 1}}},
      {"video", {G::Video, {0.8f, 0.3f, 0.8f, 1}}},
      {"reward", {G::Video, {0.8f, 0.3f, 0.8f, 1}}},
      {"fuel", {G::Fuel, {1.0f, 0.6f, 0.1f, 1}}},
      {"health", {G::Health, {0.9f, 0.2f, 0.2f, 1}}},
      {"nitro", {G::Nitro, {0.2f, 0.6f, 1.0f, 1}}},
      {"nos", {G::Nitro, {0.2f, 0.6f, 1.0f, 1}}}};
  // The first entry found wins, whatever its place in the name: "pause_menu" takes the pause look
  // because "pause" stands above "menu" in the table. A new word that contains another, or is
  // contained in one, has to be placed with that in mind.
  for (const auto& [word, lookOf] : kWords)
    if (has(s, word)) {
      look.glyph = lookOf.first;
      look.tint = lookOf.second;
      return look;
    }
  // Panels and backgrounds: a quiet slate that the image colour can tint.
  look.tint = glm::vec4(0.85f, 0.88f, 0.95f, 1.0f);
  return look;
}

// Shapes are laid out around the middle of the box in units of `r`, and later shapes cover earlier
// ones, so the dark details must come after the `col` parts. `time` matters only to the nitro
// flame.
void SpriteLook::drawGlyph(ImDrawList& dl, Glyph g, const glm::vec2& min, const glm::vec2& max, unsigned col,
                           double time) {
  const glm::vec2 c = (min + max) * 0.5f;
  // The shorter side sets the size, so glyphs keep their proportions in wide boxes: 100 by 60
  // gives 60 * 0.32 = 19.2.
  const float r = std::min(max.x - min.x, max.y - min.y) * 0.32f;
  // Skips boxes whose shorter side is under 6.25 pixels, and inverted ones, whose radius comes out
  // negative.
  if (r < 2.0f) return;
  // Strokes scale with the glyph but stay at least 1.5 pixels wide, a floor that holds until `r`
  // is about 10.7.
  const float w = std::max(1.5f, r * 0.14f);
  const unsigned dark = IM_COL32(20, 24, 36, 200);
  switch (g) {
    case Glyph::None:
      break;
    case Glyph::SoundOn:
    case Glyph::SoundOff:
      dl.AddRectFilled(at(c, r, -0.8f, -0.3f), at(c, r, -0.4f, 0.3f), col);
      // The speaker's cone is a four-sided shape cut along its diagonal into this triangle and the
      // next.
      dl.AddTriangleFilled(at(c, r, -0.4f, -0.3f), at(c, r, 0.1f, -0.8f), at(c, r, 0.1f, 0.8f), col);
      dl.AddTriangleFilled(at(c, r, -0.4f, -0.3f), at(c, r, 0.1f, 0.8f), at(c, r, -0.4f, 0.3f), col);
      if (g == Glyph::SoundOn) {
        // Angles are in radians from the right, so each wave opens about 52 degrees up and down.
        // `PathStroke` empties the path, so each arc is stroked before the next begins; otherwise
        // a line would join them.
        dl.PathArcTo(at(c, r, 0.1f, 0), r * 0.45f, -0.9f, 0.9f);
        dl.PathStroke(col, 0, w);
        dl.PathArcTo(at(c, r, 0.1f, 0), r * 0.8f, -0.9f, 0.9f);
        dl.PathStroke(col, 0, w);
      } else {
        dl.AddLine(at(c, r, 0.35f, -0.4f), at(c, r, 0.95f, 0.4f), col, w);
        dl.AddLine(at(c, r, 0.35f, 0.4f), at(c, r, 0.95f, -0.4f), col, w);
      }
      break;
    case Glyph::Check:
      // Both strokes share the point (-0.2, 0.5), which closes the corner of the tick.
      dl.AddLine(at(c, r, -0.7f, 0.0f), at(c, r, -0.2f, 0.5f), col, w * 1.5f);
      dl.AddLine(at(c, r, -0.2f, 0.5f), at(c, r, 0.75f, -0.55f), col, w * 1.5f);
      break;
    case Glyph::Lock:
      dl.AddRectFilled(at(c, r, -0.6f, -0.1f), at(c, r, 0.6f, 0.8f), col, r * 0.1f);
      // With y pointing down, the angles from pi to two pi trace the upper half circle. The
      // shackle's ends sit at height -0.1, on the top edge of the body.
      dl.PathArcTo(at(c, r, 0, -0.1f), r * 0.4f, 3.14159f, 6.28318f);
      dl.PathStroke(col, 0, w * 1.3f);
      dl.AddCircleFilled(at(c, r, 0, 0.3f), r * 0.12f, dark);
      break;
    case Glyph::Coin:
      dl.AddCircleFilled(at(c, r, 0, 0), r * 0.85f, col);
      // Zero segments lets ImGui choose the count from the radius.
      dl.AddCircle(at(c, r, 0, 0), r * 0.6f, dark, 0, w);
      break;
    case Glyph::Star: {
      ImVec2 pts[10];
      for (int i = 0; i < 10; ++i) {
        // Starts straight up at minus a quarter turn and steps by 36 degrees, with even points on
        // the outer radius and odd ones on the inner. Point 0 is therefore (0, -0.95), the top
        // tip.
        const float a = -1.5708f + static_cast<float>(i) * 0.6283f, rr = (i % 2 ? 0.4f : 0.95f);
        pts[i] = at(c, r, std::cos(a) * rr, std::sin(a) * rr);
      }
      // A star is not convex, so it is filled as a fan of triangles from the centre; the remainder
      // joins the last point to the first.
      for (int i = 0; i < 10; ++i) dl.AddTriangleFilled(at(c, r, 0, 0), pts[i], pts[(i + 1) % 10], col);
      break;
    }
    case Glyph::Play:
      dl.AddTriangleFilled(at(c, r, -0.5f, -0.7f), at(c, r, 0.7f, 0), at(c, r, -0.5f, 0.7f), col);
      break;
    case Glyph::Back:
      dl.AddTriangleFilled(at(c, r, 0.5f, -0.7f), at(c, r, 0.5f, 0.7f), at(c, r, -0.7f, 0), col);
      break;
    case Glyph::Pause:
      dl.AddRectFilled(at(c, r, -0.55f, -0.7f), at(c, r, -0.15f, 0.7f), col);
      dl.AddRectFilled(at(c, r, 0.15f, -0.7f), at(c, r, 0.55f, 0.7f), col);
      break;
    case Glyph::Close:
      dl.AddLine(at(c, r, -0.6f, -0.6f), at(c, r, 0.6f, 0.6f), col, w * 1.5f);
      dl.AddLine(at(c, r, -0.6f, 0.6f), at(c, r, 0.6f, -0.6f), col, w * 1.5f);
      break;
    case Glyph::Settings:
      for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart. The disc drawn next hides their inner ends, and the dark
        // hub has to come last to show as a hole.
        const float a = static_cast<float>(i) * 0.7854f;
        dl.AddLine(at(c, r, 0, 0), at(c, r, std::cos(a) * 0.9f, std::sin(a) * 0.9f), col, w * 2.0f);
      }
      dl.AddCircleFilled(at(c, r, 0, 0), r * 0.6f, col);
      dl.AddCircleFilled(at(c, r, 0, 0), r * 0.25f, dark);
      break;
    case Glyph::Home:
      dl.AddTriangleFilled(at(c, r, -0.9f, 0), at(c, r, 0, -0.85f), at(c, r, 0.9f, 0), col);
      dl.AddRectFilled(at(c, r, -0.6f, 0), at(c, r, 0.6f, 0.8f), col);
      break;
    case Glyph::Restart:
      // The arc runs clockwise on screen and leaves a gap of about 79 degrees on the right. It
      // ends near (0.5, -0.5), inside the arrowhead drawn below.
      dl.PathArcTo(at(c, r, 0, 0), r * 0.7f, 0.6f, 5.5f);
      dl.PathStroke(col, 0, w * 1.4f);
      dl.AddTriangleFilled(at(c, r, 0.35f, -0.9f), at(c, r, 0.95f, -0.55f), at(c, r, 0.35f, -0.2f), col);
      break;
    case Glyph::Car:
      dl.AddRectFilled(at(c, r, -0.95f, -0.1f), at(c, r, 0.95f, 0.45f), col, r * 0.1f);
      dl.AddRectFilled(at(c, r, -0.5f, -0.55f), at(c, r, 0.4f, -0.05f), col, r * 0.15f);
      dl.AddCircleFilled(at(c, r, -0.55f, 0.5f), r * 0.25f, dark);
      dl.AddCircleFilled(at(c, r, 0.55f, 0.5f), r * 0.25f, dark);
      break;
    case Glyph::Wheel:
      dl.AddCircle(at(c, r, 0, 0), r * 0.8f, col, 0, w * 1.6f);
      dl.AddLine(at(c, r, -0.8f, 0), at(c, r, 0.8f, 0), col, w * 1.3f);
      dl.AddLine(at(c, r, 0, 0), at(c, r, 0, 0.8f), col, w * 1.3f);
      break;
    case Glyph::Tilt:
      dl.AddQuad(at(c, r, -0.7f, -0.2f), at(c, r, 0.3f, -0.75f), at(c, r, 0.7f, 0.2f), at(c, r, -0.3f, 0.75f), col,
                 w * 1.3f);
      break;
    case Glyph::Buttons:
      dl.AddRectFilled(at(c, r, -0.9f, -0.4f), at(c, r, -0.1f, 0.4f), col, r * 0.15f);
      dl.AddRectFilled(at(c, r, 0.1f, -0.4f), at(c, r, 0.9f, 0.4f), col, r * 0.15f);
      break;
    case Glyph::Video:
      dl.AddRect(at(c, r, -0.9f, -0.6f), at(c, r, 0.9f, 0.6f), col, r * 0.1f, 0, w * 1.2f);
      dl.AddTriangleFilled(at(c, r, -0.3f, -0.35f), at(c, r, 0.45f, 0), at(c, r, -0.3f, 0.35f), col);
      break;
    case Glyph::Brake:       // a wide pedal with a bar across
    case Glyph::Accelerate:  // a tall pedal with chevrons pointing on
      if (g == Glyph::Brake) {
        dl.AddRect(at(c, r, -0.75f, -0.55f), at(c, r, 0.75f, 0.65f), col, r * 0.15f, 0, w * 1.3f);
        dl.AddRectFilled(at(c, r, -0.45f, -0.1f), at(c, r, 0.45f, 0.2f), col);
      } else {
        dl.AddRect(at(c, r, -0.5f, -0.85f), at(c, r, 0.5f, 0.85f), col, r * 0.15f, 0, w * 1.3f);
        // `y` is the tip of each chevron and its feet lie 0.25 lower, so both point up: tips at
        // -0.35 and 0.15, feet at -0.1 and 0.4.
        for (float y : {-0.35f, 0.15f}) {
          dl.AddLine(at(c, r, -0.3f, y + 0.25f), at(c, r, 0, y), col, w * 1.3f);
          dl.AddLine(at(c, r, 0, y), at(c, r, 0.3f, y + 0.25f), col, w * 1.3f);
        }
      }
      break;
    case Glyph::Camera:
      dl.AddRectFilled(at(c, r, -0.85f, -0.4f), at(c, r, 0.85f, 0.6f), col, r * 0.12f);
      dl.AddRectFilled(at(c, r, -0.3f, -0.62f), at(c, r, 0.3f, -0.38f), col, r * 0.06f);
      // The lens is a dark disc with a smaller one in `col` on top, which leaves a dark ring.
      dl.AddCircleFilled(at(c, r, 0, 0.1f), r * 0.36f, dark);
      dl.AddCircleFilled(at(c, r, 0, 0.1f), r * 0.18f, col);
      break;
    case Glyph::Fuel:
    case Glyph::Health:
    case Glyph::Loading:
      break;  // bars and the loading picture are drawn by their images' fill and colour
    case Glyph::Nitro: {
      // Swings between 0.7 and 1.0, so the flame's tip moves between -0.665 and -0.95 while its
      // base stays still.
      const float flicker = 0.85f + 0.15f * static_cast<float>(std::sin(time * 20.0));
      dl.AddTriangleFilled(at(c, r, -0.45f, 0.6f), at(c, r, 0, -0.95f * flicker), at(c, r, 0.45f, 0.6f), col);
      dl.AddCircleFilled(at(c, r, 0, 0.45f), r * 0.45f, col);
      break;
    }
  }
}

}  // namespace engine

// Readable text: relative luminance and contrast of colours, and fills darkened until text on them reads.
#pragma once
#include <glm/glm.hpp>

namespace engine {

class TextContrast {
 public:
  // What every text must reach against what is under it.
  static constexpr float kMinimum = 4.5f;
  // Relative luminance of a display colour (0 black … 1 white).
  static float luminance(const glm::vec3& rgb);
  // (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
  static float ratio(const glm::vec3& a, const glm::vec3& b);
  // The brightest luminance a fill may have for text of that colour to reach the minimum on it.
  static float brightestFillFor(const glm::vec3& text);
  // fill (with its alpha) darkened, keeping its hue, and made nearly opaque, so that text whose
  // needs are given by brightestFillFor reads on it whatever shows through from behind.
  static glm::vec4 fillUnder(const glm::vec4& fill, float brightest);
};

}  // namespace engine

// Contrast arithmetic for the UI.
#include "engine/render/gl/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float TextContrast::luminance(const glm::vec3& rgb) {
  return 0.2126f * linear(rgb.r) + 0.7152f * linear(rgb.g) + 0.0722f * linear(rgb.b);
}

float TextContrast::ratio(const glm::vec3& a, const glm::vec3& b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float TextContrast::brightestFillFor(const glm::vec3& text) {
  // A margin over the minimum: glyph edges blend into the fill.
  return std::max(0.0f, (luminance(text) + 0.05f) / (kMinimum * 1.15f) - 0.05f);
}

glm::vec4 TextContrast::fillUnder(const glm::vec4& fill, float brightest) {
  // Nearly opaque, so a bright scene behind the plate cannot wash it out.
  const float alpha = std::max(fill.a, 0.94f);
  const float behind = 1.0f - alpha;  // a white sky at worst
  const float allowed = std::max(0.0f, (brightest - behind) / alpha);
  glm::vec3 c = glm::clamp(glm::vec3(fill), 0.0f, 1.0f);
  // Scale the colour down in steps until it is dark enough: its hue stays.
  for (int i = 0; i < 24 && luminance(c) > allowed; ++i) c *= 0.88f;
  return {c, alpha};
}

}  // namespace engine

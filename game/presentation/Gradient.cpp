// The vertical gradient.
#include "game/presentation/Gradient.h"

#include <algorithm>

namespace game {

namespace {

// Recolours a mesh by height, turning both 8-bit colours into 0…1 floats before blending them per
// vertex.
glm::vec4 toUnit(const Gradient::Color32& c) { return glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f; }

}  // namespace

void Gradient::modifyMesh(std::vector<engine::UiVertex>& vertices) {
  // Without vertices, minmax_element returns end iterators, which must not be dereferenced below.
  if (vertices.empty()) return;
  const auto [lo, hi] = std::minmax_element(vertices.begin(), vertices.end(),
                                            [](auto& a, auto& b) { return a.position.y < b.position.y; });
  const float bottom = lo->position.y, range = hi->position.y - bottom;
  const glm::vec4 top = toUnit(topColor), low = toUnit(bottomColor);
  for (auto& v : vertices) {
    // With heights from 100 to 300, a vertex at 150 gets t = 0.25, a quarter of the way to
    // topColor.
    const float t = range > 0.0f ? (v.position.y - bottom) / range : 1.0f;
    v.color = glm::mix(low, top, t);
  }
}

}  // namespace game

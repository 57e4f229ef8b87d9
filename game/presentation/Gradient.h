// A vertical colour gradient over an interface graphic: top colour above, bottom colour below.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/UiMeshEffect.h"

namespace game {

class Gradient : public engine::UiMeshEffect {
 public:
  using Color32 = std::array<std::uint8_t, 4>;  // 8-bit RGBA
  Color32 topColor{255, 255, 255, 255};
  Color32 bottomColor{0, 0, 0, 255};

  // Replaces every vertex colour by the blend of bottomColor (lowest vertex) to topColor
  // (highest vertex) at the height of the vertex. A graphic with no height at all (every
  // vertex on one line) takes topColor, as a graphic squeezed to its top edge would.
  void modifyMesh(std::vector<engine::UiVertex>& vertices) override;
};

}  // namespace game

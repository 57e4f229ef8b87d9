// Textures made from their names: checker, stripes, camo and friends, no image files needed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TextureImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class ProceduralTexture {
 public:
  static constexpr int kSize = 64;  // road textures have 256 texels a side
  // Known words in the name pick the pattern ("checker", "stripes", "camo", "grid",
  // "asphalt", "road" (one tile across a road's width, "road4" for four lanes), "kerb", "brick", "wood", "hazard",
  // "grass", "water", "sand", "metal", "dots", "carbon", "flames"); any other name gets a soft pattern of its own,
  // stable for that name. Patterns are light so the material colour tints them.
  static TextureImage generate(const std::string& name);
};

}  // namespace engine

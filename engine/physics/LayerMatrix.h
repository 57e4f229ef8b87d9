// Which of the 32 object layers collide with which: all pairs by default.
#pragma once
#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
 public:
  static constexpr int kLayers = 32;

  LayerMatrix() { masks_.fill(0xffffffffu); }
  // Layers outside 0 … 31 are ignored (and always collide).
  void setIgnored(int a, int b, bool ignored);
  bool collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return true;
    return (masks_[a] >> b) & 1u;
  }
  // The layers that collide with a, as a bit mask.
  std::uint32_t maskOf(int a) const { return valid(a) ? masks_[a] : 0xffffffffu; }
  static bool valid(int layer) { return layer >= 0 && layer < kLayers; }

 private:
  std::array<std::uint32_t, kLayers> masks_;
};

}  // namespace engine

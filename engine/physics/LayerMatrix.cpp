// The layer collision matrix, kept symmetric.
#include "engine/physics/LayerMatrix.h"

namespace engine {

void LayerMatrix::setIgnored(int a, int b, bool ignored) {
  if (!valid(a) || !valid(b)) return;
  const std::uint32_t bitA = 1u << a;
  const std::uint32_t bitB = 1u << b;
  if (ignored) {
    masks_[a] &= ~bitB;
    masks_[b] &= ~bitA;
  } else {
    masks_[a] |= bitB;
    masks_[b] |= bitA;
  }
}

}  // namespace engine

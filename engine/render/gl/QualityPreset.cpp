// The three quality presets.
#include "engine/render/gl/QualityPreset.h"

namespace engine {

QualityPreset QualityPreset::forLevel(int q) {
  // Low: small memory phones; half resolution, no shadows, short fog, no mirrors.
  if (q <= 1) return QualityPreset{0, 0.5f, 0, 0.0f, 1, 0.35f, false, 0.5f};
  if (q <= 3) return QualityPreset{2, 0.75f, 1024, 45.0f, 1, 0.65f, true, 0.5f};
  return QualityPreset{4, 1.0f, 2048, 80.0f, 9, 1.0f, true, 1.0f};
}

}  // namespace engine

// What the quality levels 0, 2 and 4 mean for the window: resolution, shadows, draw distance.
#pragma once

namespace engine {

struct QualityPreset {
  int level = 0;              // the preset's own level: 0, 2 or 4
  float resolutionScale = 1;  // the 3D view's size relative to the window
  int shadowMapSize = 0;      // 0: no shadow map, hemisphere light only
  float shadowDistance = 0;   // metres in front of the camera that cast shadows
  int shadowFilterTaps = 1;   // 1: hard edges, 9: a soft 3 × 3 filter
  float drawDistance = 1;     // share of the camera's far clip that is drawn (fog ends there)
  bool reflections = false;   // planar mirrors are drawn
  float reflectionScale = 1;  // mirror textures at this share of their size

  // The preset for world.qualityLevel(): up to 1 the low one, 2 and 3 the middle one,
  // 4 and above the high one.
  static QualityPreset forLevel(int qualityLevel);
};

}  // namespace engine

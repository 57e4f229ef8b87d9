// Gathers a frame's scene view: the active camera, sky, light, fog and the visible renderers.
#pragma once
#include "engine/render/gl/SceneView.h"

namespace engine {

class World;

class SceneCollector {
 public:
  // The enabled camera (in an active object) with the highest depth; the first found wins
  // a tie. Null when there is none.
  static Camera* activeCamera(const World& world);
  // Fills view for the world's current quality level and an output of that aspect; reuses
  // the item vectors' storage.
  static void collect(World& world, float aspect, SceneView& view);
};

}  // namespace engine

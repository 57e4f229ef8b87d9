// The sky of a scene: a shared material drawn behind everything by sky-clearing cameras.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The first enabled Skybox of the active scene wins; a scene without one shows the
// clearing camera's background colour as a plain gradient.
class Skybox : public Component {
 public:
  std::string material;  // a shared material name; empty: no sky material
  // The ground that reaches the horizon: the shared material of the scene's ground plane
  // (empty: none) and its height. Beyond the drawn plane the sky carries it on into the haze.
  std::string ground;
  float groundHeight = 0.0f;
  // Distant hills on the horizon: their height as an angle in degrees (0: none), shaped by seed.
  float hills = 0.0f;
  int seed = 1;
  // Share of the sky under clouds, 0 … 1 (a sky material whose texture names clouds has some).
  float clouds = 0.0f;
};

}  // namespace engine

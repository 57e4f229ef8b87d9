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
};

}  // namespace engine

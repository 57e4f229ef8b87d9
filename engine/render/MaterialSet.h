// Default looks of shared materials, declared by a scene.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// When it wakes, every listed material that the run's library does not know yet is created
// with the listed look. A material that already exists keeps its look, so a paint chosen in
// the garage survives the next scene's defaults.
class MaterialSet : public Component {
 public:
  std::vector<Material> materials;
  void awake() override;
};

}  // namespace engine

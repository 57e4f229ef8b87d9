// Draws a primitive mesh with a shared material or a colour of its own.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Mesh {
 public:
  std::string material;  // shared material name; empty: use color
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadows = true;
  // Hazes like the ground plane (thinning slowly with distance): scenery on the ground stays
  // as clear as the ground it stands on.
  bool groundHaze = false;

  // The shared material when one is named (resolved once, from the world's library).
  Material* sharedMaterial();
  void setSharedMaterial(const std::string& name);

 private:
  std::shared_ptr<Material> resolved_;
  std::string resolvedName_;
};

}  // namespace engine

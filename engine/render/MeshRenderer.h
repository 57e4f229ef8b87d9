// Draws a primitive mesh with a shared material or a colour of its own.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace engine {

// The box round a mesh's triangles in its local space.
struct MeshBounds {
  glm::vec3 centre{0.0f};
  glm::vec3 halfSize{0.0f};
  bool empty = true;
};

class MeshRenderer : public Mesh {
 public:
  std::string material;  // shared material name; empty: use color
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadows = true;
  // Hazes like the ground plane (thinning slowly with distance): scenery on the ground stays
  // as clear as the ground it stands on.
  bool groundHaze = false;
  // Drawn out to this share of the view's draw distance (where the haze ends): fine detail that
  // would be smaller than a pixel further away is left out sooner.
  float reach = 1.0f;

  // The shared material when one is named (resolved once, from the world's library).
  Material* sharedMaterial();
  void setSharedMaterial(const std::string& name);

  // The box round the Custom vertices, fitted again whenever they change (their count or a
  // sample of them), so what is out of view can be left undrawn.
  const MeshBounds& customBounds();
  // A cheap fingerprint of a vertex list: its size and a few vertices spread over it. Meshes
  // built at load change by being rebuilt, which changes it.
  static std::uint64_t vertexSample(const std::vector<glm::vec3>& v);

 private:
  std::shared_ptr<Material> resolved_;
  std::string resolvedName_;
  MeshBounds bounds_;
  std::uint64_t boundsSample_ = 0;
  bool boundsFitted_ = false;
};

}  // namespace engine

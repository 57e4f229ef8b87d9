// Draws a primitive mesh with a shared material or a colour of its own.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class MeshShape { Box, Wedge, Cylinder, Sphere, Plane, Capsule, Custom };

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  std::string material;            // shared material name; empty: use color
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadows = true;
  // Triangles in local space for Custom meshes (track pieces built at load).
  std::vector<glm::vec3> vertices;
  // Their texture coordinates in metres, one per vertex; empty: textures are laid by the
  // surface's direction (box mapping).
  std::vector<glm::vec2> uvs;

  // The shared material when one is named (resolved once, from the world's library).
  Material* sharedMaterial();
  void setSharedMaterial(const std::string& name);

 private:
  std::shared_ptr<Material> resolved_;
  std::string resolvedName_;
};

}  // namespace engine

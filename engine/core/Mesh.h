// An object's mesh: a primitive shape or triangles of its own, read by what draws it and by what collides with it.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Tyre and Rim stand on y like the cylinder: a rounded tyre with a dark well inside, and a
// five-spoke wheel that fills that well.
enum class MeshShape { Box, Wedge, Cylinder, Sphere, Plane, Capsule, Tyre, Rim, Custom };

// The shape part of a drawn mesh (MeshRenderer adds its look), so a collider can take its
// triangles from the object without knowing how it is drawn.
class Mesh : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  // Triangles in local space for Custom meshes (track pieces built at load).
  std::vector<glm::vec3> vertices;
  // Their texture coordinates in texture repeats, one per vertex; empty: textures are laid by
  // the surface's direction (box mapping, one repeat every 2 m).
  std::vector<glm::vec2> uvs;
  // Their normals, one per vertex, for smooth surfaces; empty: every triangle is flat.
  std::vector<glm::vec3> normals;
  // How far the triangles reach from the origin (before scaling); 0: unknown, the view fits a
  // box round them.
  float boundingRadius = 0.0f;
};

}  // namespace engine

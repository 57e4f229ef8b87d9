// Triangles of the primitive shapes that colliders share with the renderer (unit size, centred).
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Triangle lists, three vertices per triangle, counter-clockwise seen from outside.
class PrimitiveMesh {
 public:
  // The cube [-0.5, 0.5]³.
  static std::vector<glm::vec3> box();
  // A ramp in the same cube: the floor at y = −0.5, the slope rising from the front bottom
  // edge (z = −0.5) to the back top edge (y = +0.5, z = +0.5), a vertical back face at z = +0.5.
  static std::vector<glm::vec3> wedge();
};

}  // namespace engine

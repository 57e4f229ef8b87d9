// Triangle lists of the unit box and wedge.
#include "engine/physics/PrimitiveMesh.h"

namespace engine {

namespace {

void quad(std::vector<glm::vec3>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

std::vector<glm::vec3> PrimitiveMesh::box() {
  const float h = 0.5f;
  std::vector<glm::vec3> t;
  t.reserve(36);
  quad(t, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  quad(t, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  quad(t, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  quad(t, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  quad(t, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  quad(t, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
  return t;
}

std::vector<glm::vec3> PrimitiveMesh::wedge() {
  const float h = 0.5f;
  std::vector<glm::vec3> t;
  t.reserve(24);
  quad(t, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});    // slope, facing up and forward
  quad(t, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h});       // back face (+z)
  quad(t, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});   // floor
  t.insert(t.end(), {{h, -h, -h}, {h, h, h}, {h, -h, h}});      // right side (+x)
  t.insert(t.end(), {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}});   // left side (-x)
  return t;
}

}  // namespace engine

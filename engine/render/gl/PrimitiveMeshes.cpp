// Primitive shape generation.
#include "engine/render/gl/PrimitiveMeshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Builds indexed triangle meshes for the primitive shapes and for triangle lists from callers.
// Flat faces go through addTriangle(), which gives each triangle its own vertices and normal;
// round shapes sweep a profile about y in revolve(), whose neighbouring triangles share vertices.
// The public functions end in finish(), which must follow the last added geometry because it
// measures the vertices. The constant is half the unit cube's edge.
constexpr float h = 0.5f;

// The winding decides which way the face looks: a, b, c must run counter-clockwise from outside. A
// triangle without area is dropped before the division by its length and leaves the mesh
// untouched, which fromTriangles() relies on.
void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate: nothing to see
  n /= len;
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n});
  m.vertices.push_back({b, n});
  m.vertices.push_back({c, n});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The corners must follow the outline in order, since the quad is split along the a–c diagonal.
// Each half gets its own normal, so a bent quad shows a crease there.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  addTriangle(m, a, b, c);
  addTriangle(m, a, c, d);
}

// Adds another mesh's triangles to m.
void append(MeshData& m, const MeshData& part) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), part.vertices.begin(), part.vertices.end());
  for (std::uint32_t i : part.indices) m.indices.push_back(base + i);
}

// The radius is measured from the local origin, not from the middle of the vertices, so an
// off-centre mesh gets a larger one. An empty mesh gets 0.
void finish(MeshData& m) {
  float r = 0.0f;
  for (const auto& v : m.vertices) r = std::max(r, glm::length(v.position));
  m.boundingRadius = r;
}

MeshData box() {
  MeshData m;
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
  addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});
  addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});
  addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
  addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  return m;
}

MeshData wedge() {
  MeshData m;
  addQuad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  addTriangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h});
  addTriangle(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h});
  return m;
}

MeshData plane() {
  MeshData m;
  addQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
  return m;
}

// A surface of revolution about y: profile points (radius, height, normal in the rz plane).
struct ProfilePoint {
  float radius, y;
  glm::vec2 normal;  // (outward, up)
};

// Each ring has segments + 1 vertices, the last repeating the first, so no index has to wrap at
// the seam. The direction of the profile sets the facing: going up faces outward, going down faces
// the axis, as in the wells of the tyre.
MeshData revolve(const std::vector<ProfilePoint>& profile, int segments) {
  MeshData m;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      const auto& p = profile[static_cast<size_t>(r)];
      // Profile normals need not have unit length, as they are normalized here. The tiny offset
      // keeps a zero normal from becoming NaN.
      m.vertices.push_back({{p.radius * c, p.y, p.radius * sn},
                            glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * sn) + glm::vec3(1e-9f))});
    }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t i0 = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      // Rings go upward and segments turn from +x towards +z: this order faces outward.
      m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
  return m;
}

// The disc has its own vertices, so its flat normal does not blend with the side it closes.
void addDisc(MeshData& m, float y, float radius, int segments, bool up) {
  const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n});
  for (int s = 0; s <= segments; ++s) {
    const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
    // Angles turn from +x towards +z, which is clockwise seen from above, so the upward disc takes
    // its outer vertices in reverse.
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

MeshData cylinder() {
  const int seg = 24;
  MeshData m = revolve({{h, -h, {1, 0}}, {h, h, {1, 0}}}, seg);
  addDisc(m, h, h, seg, true);
  addDisc(m, -h, h, seg, false);
  return m;
}

// Gives steps + 1 points, both ends included. Angles must rise, from −90° at the bottom to 90° at
// the top, for revolve() to face outward.
std::vector<ProfilePoint> sphereProfile(float radius, float centreY, float fromAngle, float toAngle, int steps) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= steps; ++i) {
    const float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
    p.push_back({radius * std::cos(a), centreY + radius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  return p;
}

MeshData sphere() { return revolve(sphereProfile(h, 0, -glm::half_pi<float>(), glm::half_pi<float>(), 12), 24); }

// The two half spheres are centred at y −0.25 and 0.25 with radius 0.25. Joining their profiles is
// enough for the straight side: revolve() spans the gap between the two equators, where both
// normals are horizontal.
MeshData capsule() {
  const float r = 0.25f, c = h - r;
  auto profile = sphereProfile(r, -c, -glm::half_pi<float>(), 0, 6);
  auto top = sphereProfile(r, c, 0, glm::half_pi<float>(), 6);
  profile.insert(profile.end(), top.begin(), top.end());
  return revolve(profile, 20);
}

// A rounded tyre: tread, shoulders and sidewalls outside, and on each face a dark well the rim fills.
MeshData tyre() {
  // The points run from the bottom centre outward, up the tread and back to the top centre. A
  // position listed twice with different normals makes a hard edge, as at (0.34, −0.3); points
  // listed once shade smoothly into their neighbours.
  const std::vector<ProfilePoint> profile = {
      {0.0f, -0.3f, {0, -1}},      {0.34f, -0.3f, {0, -1}},     {0.34f, -0.3f, {-1, 0}},
      {0.34f, -0.45f, {-1, 0}},    {0.34f, -0.45f, {0.1f, -1}}, {0.44f, -0.49f, {0.4f, -1}},
      {0.49f, -0.42f, {1, -0.6f}}, {0.5f, -0.34f, {1, -0.15f}}, {0.5f, 0.34f, {1, 0.15f}},
      {0.49f, 0.42f, {1, 0.6f}},   {0.44f, 0.49f, {0.4f, 1}},   {0.34f, 0.45f, {0.1f, 1}},
      {0.34f, 0.45f, {-1, 0}},     {0.34f, 0.3f, {-1, 0}},      {0.34f, 0.3f, {0, 1}},
      {0.0f, 0.3f, {0, 1}}};
  return revolve(profile, 28);
}

// A box turned `angle` about y, its centre `c` and half sizes `e` given before turning.
void turnedBox(MeshData& m, const glm::vec3& c, const glm::vec3& e, float angle) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  auto at = [&](float x, float y, float z) {
    // The centre is added before the turn, so the box swings around the y axis instead of spinning
    // in place. At 90° a centre of (0.28, 0.37, 0) lands at (0, 0.37, 0.28).
    const glm::vec3 p = c + glm::vec3(x * e.x, y * e.y, z * e.z);
    return glm::vec3(p.x * ca - p.z * sa, p.y, p.x * sa + p.z * ca);
  };
  addQuad(m, at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1));
  addQuad(m, at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1));
  addQuad(m, at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1));
  addQuad(m, at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1));
  addQuad(m, at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1));
  addQuad(m, at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1));
}

// A five-spoke wheel: the barrel and its lip, spokes on both faces and the hub.
MeshData rim() {
  MeshData m = revolve({{0.5f, -0.44f, {1, 0}},
                        {0.5f, 0.44f, {1, 0}},
                        {0.5f, 0.44f, {0, 1}},
                        {0.42f, 0.44f, {0, 1}},
                        {0.42f, 0.44f, {-1, 0}},
                        {0.42f, 0.3f, {-1, 0}}},
                       28);
  // Kept apart from the front profile, because one continuous profile would add a wall joining the
  // two inner lips between y −0.3 and 0.3.
  const MeshData back = revolve(
      {{0.42f, -0.3f, {-1, 0}}, {0.42f, -0.44f, {-1, 0}}, {0.42f, -0.44f, {0, -1}}, {0.5f, -0.44f, {0, -1}}}, 28);
  append(m, back);
  for (int k = 0; k < 5; ++k) {
    const float a = glm::two_pi<float>() * static_cast<float>(k) / 5.0f;
    // Along the radius a spoke runs from 0.28 − 0.15 = 0.13, the hub's surface, to 0.43, just
    // inside the barrel wall that starts at 0.42.
    turnedBox(m, {0.28f, 0.37f, 0.0f}, {0.15f, 0.05f, 0.055f}, a);
    // The back spokes are turned by 36°, half the 72° step, so they stand in the gaps of the front
    // ones.
    turnedBox(m, {0.28f, -0.37f, 0.0f}, {0.15f, 0.05f, 0.055f}, a + glm::pi<float>() / 5.0f);
  }
  append(m, revolve({{0.13f, -0.46f, {1, 0}}, {0.13f, 0.46f, {1, 0}}}, 12));
  addDisc(m, 0.46f, 0.13f, 12, true);
  addDisc(m, -0.46f, 0.13f, 12, false);
  return m;
}

}  // namespace

MeshData PrimitiveMeshes::build(MeshShape shape) {
  MeshData m;
  switch (shape) {
    case MeshShape::Box:
      m = box();
      break;
    case MeshShape::Wedge:
      m = wedge();
      break;
    case MeshShape::Cylinder:
      m = cylinder();
      break;
    case MeshShape::Sphere:
      m = sphere();
      break;
    case MeshShape::Plane:
      m = plane();
      break;
    case MeshShape::Capsule:
      m = capsule();
      break;
    case MeshShape::Tyre:
      m = tyre();
      break;
    case MeshShape::Rim:
      m = rim();
      break;
    // Custom has no built-in geometry and gives an empty mesh of radius 0; its triangles come
    // through fromTriangles().
    case MeshShape::Custom:
      break;
  }
  finish(m);
  return m;
}

MeshData PrimitiveMeshes::fromTriangles(const std::vector<glm::vec3>& t) {
  MeshData m;
  m.vertices.reserve(t.size());
  m.indices.reserve(t.size());
  // Written as i + 2 < size because size − 2 would wrap around for lists shorter than two. Seven
  // points give two triangles.
  for (size_t i = 0; i + 2 < t.size(); i += 3) addTriangle(m, t[i], t[i + 1], t[i + 2]);
  finish(m);
  return m;
}

MeshData PrimitiveMeshes::fromTriangles(const std::vector<glm::vec3>& t, const std::vector<glm::vec2>& uvs,
                                        const std::vector<glm::vec3>& normals) {
  // The lists are judged separately: six points with six normals and four coordinates use the
  // normals and leave uv at zero.
  const bool ownUvs = uvs.size() == t.size(), ownNormals = normals.size() == t.size();
  if (!ownUvs && !ownNormals) return fromTriangles(t);
  MeshData m;
  m.vertices.reserve(t.size());
  m.indices.reserve(t.size());
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // Once a triangle has been dropped, input and output positions differ: if the first one is
    // degenerate, the second reads from i = 3 but writes from 0.
    const size_t before = m.vertices.size();
    addTriangle(m, t[i], t[i + 1], t[i + 2]);
    if (m.vertices.size() == before) continue;  // a degenerate triangle was dropped
    for (size_t k = 0; k < 3; ++k) {
      if (ownUvs) m.vertices[before + k].uv = uvs[i + k];
      // A smooth normal on the far side of the face would light it from behind: the face's own wins.
      if (ownNormals && glm::dot(normals[i + k], m.vertices[before + k].normal) > 0.0f)
        m.vertices[before + k].normal = glm::normalize(normals[i + k]);
    }
  }
  finish(m);
  return m;
}

// An empty normal list cannot match a non-empty triangle list, so the face normals stay.
MeshData PrimitiveMeshes::fromTriangles(const std::vector<glm::vec3>& t, const std::vector<glm::vec2>& uvs) {
  return fromTriangles(t, uvs, {});
}

}  // namespace engine

// The geometry of a vehicle body built from a side profile and a few numbers: smooth lofted panels.
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Triangles with a normal per vertex, three vertices per triangle, counter-clockwise from outside.
struct ShapePart {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;

  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);  // flat
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  // A box between two corners, flat faces.
  void box(const glm::vec3& lo, const glm::vec3& hi);
  size_t triangles() const { return vertices.size() / 3; }
};

// What the body looks like, in the vehicle's own space (x across, y up, z forward, metres).
struct VehicleShapeSpec {
  float width = 1.8f;
  // The lower body from the rear to the nose: (z, bottom y, top y, share of the width).
  std::vector<glm::vec4> body;
  // The glass house from the rear to the front: (z, bottom y, top y, share of the width).
  std::vector<glm::vec4> cabin;
  float round = 0.12f;       // corner radius of the body's cross-section
  float tumblehome = 0.18f;  // the glass house narrows by this share towards its top
  // Wheel arches: (z, centre y, radius), on both sides.
  std::vector<glm::vec3> arches;
  // Lamps on the nose and the tail: (distance from the centre line, y, half width, half height).
  glm::vec4 headlights{0.6f, 0.7f, 0.17f, 0.06f};
  glm::vec4 taillights{0.6f, 0.72f, 0.17f, 0.06f};
  bool bumpers = true;
  bool grille = true;
  glm::vec2 bed{0.0f};      // an open load bed on the body's top between these z (none when equal)
  glm::vec2 stripes{0.0f};  // a pair of stripes along the top: distance from the centre line, half width
};

struct VehicleShapeParts {
  ShapePart paint;  // the body and the glass house's frame and roof
  ShapePart glass;  // windows, a little outside the frame
  ShapePart trim;   // bumpers, grille, wheel arches, load bed
  ShapePart headlights;
  ShapePart taillights;
  ShapePart stripes;
  float radius = 0.0f;  // around the origin, of everything
};

class VehicleShape {
 public:
  // A spec with fewer than two body stations builds nothing; numbers out of range are clamped.
  static VehicleShapeParts build(const VehicleShapeSpec& spec);
};

}  // namespace engine

// Vertex data of the primitive shapes and of track-built triangle lists, ready for upload.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv{0.0f};  // metres; only meshes built with texture coordinates have them
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  float boundingRadius = 0.0f;         // around the local origin
};

// Every primitive fits the unit cube [-0.5, 0.5]³ around its origin: the box; the wedge
// (a ramp whose slope rises from the front bottom edge, z = −0.5, to the back top edge,
// as the physics wedge); the cylinder and capsule standing on y; the sphere; the plane
// lying in xz facing +y; the tyre and the rim standing on y like the cylinder.
class PrimitiveMeshes {
 public:
  static MeshData build(MeshShape shape);
  // Flat-shaded triangles of a Custom renderer (three vertices per triangle); a trailing
  // incomplete triangle is ignored.
  static MeshData fromTriangles(const std::vector<glm::vec3>& triangles);
  // The same with a texture coordinate per vertex (ignored unless there is one for each).
  static MeshData fromTriangles(const std::vector<glm::vec3>& triangles, const std::vector<glm::vec2>& uvs);
  // And with a smooth normal per vertex (each list ignored unless it has one for each vertex).
  static MeshData fromTriangles(const std::vector<glm::vec3>& triangles, const std::vector<glm::vec2>& uvs,
                                const std::vector<glm::vec3>& normals);
};

}  // namespace engine

// A mesh uploaded to the GPU: vertex array, vertex and index buffers.
#pragma once
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/PrimitiveMeshes.h"

namespace engine {

class GlMesh {
 public:
  explicit GlMesh(const MeshData& data);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  void draw() const;
  float boundingRadius() const { return radius_; }
  GLsizei indexCount() const { return count_; }

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
  float radius_ = 0;
};

}  // namespace engine

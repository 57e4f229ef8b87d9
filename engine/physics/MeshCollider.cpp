// Triangle meshes for static decks; the convex hull of the same triangles on a moving body.
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PrimitiveMesh.h"

namespace engine {

MeshCollider::MeshCollider() = default;

// The base class leaves the world after mesh_ is gone; Bullet never reads the mesh on removal.
MeshCollider::~MeshCollider() = default;

std::vector<glm::vec3> MeshCollider::sourceTriangles() const {
  if (!vertices.empty()) return vertices;
  const Mesh* mesh = gameObject().getComponent<Mesh>();
  if (!mesh) return {};
  switch (mesh->shape) {
    case MeshShape::Box:
      return PrimitiveMesh::box();
    case MeshShape::Wedge:
      return PrimitiveMesh::wedge();
    case MeshShape::Custom:
      return mesh->vertices;
    default:
      return {};
  }
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) {
  std::vector<glm::vec3> tris = sourceTriangles();
  tris.resize(tris.size() / 3 * 3);
  if (tris.empty()) {
    spdlog::warn("MeshCollider on {} has no triangles; using a small box", gameObject().path());
    return std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f));
  }
  if (attachedBody()) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& v : tris) hull->addPoint(bullet::toBt(v * scale), false);
    hull->recalcLocalAabb();
    return hull;
  }
  // Corners are not welded: Bullet's weld searches every vertex so far for each new one, and
  // the rays and contacts see the same triangles either way.
  mesh_ = std::make_unique<btTriangleMesh>();
  mesh_->preallocateVertices(static_cast<int>(tris.size()));
  mesh_->preallocateIndices(static_cast<int>(tris.size()));
  for (size_t i = 0; i < tris.size(); i += 3)
    mesh_->addTriangle(bullet::toBt(tris[i] * scale), bullet::toBt(tris[i + 1] * scale),
                       bullet::toBt(tris[i + 2] * scale), false);
  return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

void MeshCollider::releaseShapeData() { mesh_.reset(); }

}  // namespace engine

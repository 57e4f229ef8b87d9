// A triangle-mesh collider for track decks and ramps: static, built from primitives or triangles.
#pragma once
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace engine {

// The triangles (three vertices each, in the object's local space) come from `vertices` when
// given, else from the object's Mesh (its MeshRenderer): its box or wedge primitive or its Custom
// vertices. On a moving body the mesh becomes its convex hull.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;

  MeshCollider();
  ~MeshCollider() override;

  // The triangles the collider is built from (after the fallbacks above).
  std::vector<glm::vec3> sourceTriangles() const;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
  void releaseShapeData() override;
  bool shapeDependsOnBody() const override { return true; }

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace engine

// Base of the collision shapes: trigger switch, layer, the body it belongs to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PoseWatch.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;

// A collider on an object that has (or whose ancestor has) a RigidBody is part of that body's
// shape; otherwise it is static, and moving its object moves it (seen at the next physics step).
// The collider's layer is its object's layer. A disabled collider, or one on an inactive object,
// leaves the simulation and comes back when enabled again.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local space (scaled with it)

  Collider();
  ~Collider() override;

  // The body this collider moves with, null when static or not in the simulation.
  RigidBody* attachedBody() const { return body_; }
  int layer() const;
  void setTrigger(bool trigger);
  // Rebuilds the shape from the fields and the object's scale (call after changing them at run time).
  void refresh();

  // World pose of the collider's own frame (object pose with the centre applied).
  glm::vec3 worldCenter() const;
  // Stable per-run number that orders contact callbacks deterministically.
  std::uint64_t serial() const { return serial_; }

  void onEnable() override;
  void onDisable() override;

 protected:
  // The Bullet shape for the given absolute scale of the object, centred on the collider frame.
  virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) = 0;
  // Mesh colliders keep their triangles alive next to the shape.
  virtual void releaseShapeData() {}
  // True when the shape differs between a static collider and one on a body (meshes).
  virtual bool shapeDependsOnBody() const { return false; }

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  void buildShape();

  std::unique_ptr<btCollisionShape> shape_;
  // Own Bullet object: static colliders and triggers (also triggers on a body, which follow it).
  std::unique_ptr<btCollisionObject> object_;
  PhysicsWorld* physics_ = nullptr;
  RigidBody* body_ = nullptr;  // the body whose shape (or trigger set) holds this collider
  bool inWorld_ = false;       // object_ is in the Bullet world
  bool registered_ = false;
  int childIndex_ = -1;             // index in the body's compound shape
  glm::vec3 shapeScale_{1.0f};      // the scale the shape was built for
  bool shapeForBody_ = false;       // built for a moving body (meshes become hulls)
  glm::vec3 offsetPosition_{0.0f};  // pose relative to the body's centre of mass
  glm::quat offsetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // Static colliders: the local poses of the object and its ancestors when the Bullet object
  // was placed. Comparing them each step is exact and cheaper than rebuilding world matrices.
  struct PoseLink {
    const GameObject* object;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    std::uint32_t version;  // the transform's version when the pose was last seen
  };
  // Versions are refreshed when a write left the pose as it was, hence mutable.
  mutable std::vector<PoseLink> placedChain_;
  void rememberPlacement();
  bool movedSincePlacement() const;
  // A placed static collider watches the poses of its object's chain: the step then looks only
  // at the colliders written to since, not at every collider.
  void poseChanged();
  PoseWatch watch_{[this] { poseChanged(); }};
  bool movedQueued_ = false;     // in the physics world's list of static colliders to look at
  std::size_t staticIndex_ = 0;  // place in the world's static list (the order they are looked at)
  int cachedLayer_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace engine

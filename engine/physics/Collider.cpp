// Collider lifecycle: joining and leaving the physics world, shape building.
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Enters a collider into the physics world on enable, takes it out on disable or destruction, and
// detects moves of its object. Static colliders are tracked in steps: rememberPlacement() records
// the poses from the object up to its root, poseChanged() queues the collider after a write, and
// movedSincePlacement() tells a real move from a rewrite of the same pose.
Collider::Collider() = default;

Collider::~Collider() {
  // Objects destroyed without hooks (the world shutting down) still leave Bullet cleanly.
  if (physics_) physics_->removeCollider(*this);
}

int Collider::layer() const { return gameObject().layer(); }

void Collider::setTrigger(bool trigger) {
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  refresh();
}

void Collider::refresh() {
  if (!physics_) return;
  PhysicsWorld* p = physics_;
  p->removeCollider(*this);
  p->addCollider(*this);
}

glm::vec3 Collider::worldCenter() const { return transform().transformPoint(center); }

void Collider::onEnable() { PhysicsWorld::install(world()).addCollider(*this); }

void Collider::onDisable() {
  if (physics_) physics_->removeCollider(*this);
}

void Collider::rememberPlacement() {
  placedChain_.clear();
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    const Transform& t = o->transform();
    placedChain_.push_back({o, t.localPosition(), t.localRotation(), t.localScale(), t.version()});
  }
  watch_.watch(gameObject());
}

void Collider::poseChanged() {
  // While movedQueued_ is set, further writes add no second entry; a collider on a body moves with
  // that body instead.
  if (movedQueued_ || !physics_ || !inWorld_ || body_) return;
  movedQueued_ = true;
  physics_->staticColliderTouched(*this);
}

bool Collider::movedSincePlacement() const {
  const GameObject* o = &gameObject();
  for (PoseLink& link : placedChain_) {
    // If the chain got shorter, o is null here and differs from the recorded object, so it is not
    // dereferenced below.
    if (o != link.object) return true;  // reparented
    const Transform& t = o->transform();
    if (t.version() != link.version) {
      if (t.localPosition() != link.position || t.localRotation() != link.rotation || t.localScale() != link.scale)
        return true;
      link.version = t.version();  // written, but to the same pose
    }
    o = o->parent();
  }
  // An object left over means the old root gained a parent: with {car, root} recorded and root now
  // under track, o ends at track.
  return o != nullptr;
}

void Collider::buildShape() {
  const glm::vec3 s = glm::abs(transform().lossyScale());
  const bool forBody = body_ != nullptr && shapeDependsOnBody();
  // Only scale and body use are compared, so a new size or radius takes effect only once shape_
  // has been reset.
  if (shape_ && s == shapeScale_ && forBody == shapeForBody_) return;
  shapeForBody_ = forBody;
  // The shape goes before its data, which it may still refer to.
  shape_.reset();
  releaseShapeData();
  shapeScale_ = s;
  shape_ = makeShape(s);
}

}  // namespace engine

// Rigid body settings, velocities and forces on top of a Bullet body.
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bullet::toBt;
using bullet::toGlm;

// Wraps one Bullet body and keeps the component's fields in step with it. Setters store the field,
// then run the matching apply step or mark the shape dirty, while awake pushes all settings and
// places the body at its centre of mass. Force and Acceleration gather in pendingForce_ and
// pendingTorque_ for the next step, whereas impulses reach Bullet at once. Moves of a kinematic
// body wait in pendingMove_; a dynamic body is teleported instead. physics_ may be null, so each
// use of it is guarded and settings fall back to fixed defaults.
RigidBody::RigidBody() : compound_(std::make_unique<btCompoundShape>()) {
  btRigidBody::btRigidBodyConstructionInfo info(btScalar(1), nullptr, compound_.get(), btVector3(1, 1, 1));
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(this);
  body_->setUserIndex(PhysicsWorld::kBodyTag);
}

// Members are destroyed after this body runs, so the Bullet body and its shape still exist while
// the physics world lets go of them.
RigidBody::~RigidBody() {
  if (physics_) physics_->removeBody(*this);
}

void RigidBody::awake() {
  applySettings();
  // Bullet's frame sits at the centre of mass, not at the object's origin. With centerOfMass (0,
  // -0.5, 0), an unrotated object at (0, 2, 0) gives a body at (0, 1.5, 0).
  body_->setWorldTransform(toBt(comFromObject(), transform().rotation()));
  // Bullet keeps a separate interpolation pose; without this copy it would still hold the pose
  // from construction.
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
}

void RigidBody::onEnable() { PhysicsWorld::install(world()).addBody(*this); }

void RigidBody::onDisable() {
  if (physics_) physics_->removeBody(*this);
}

// --- Settings -------------------------------------------------------------------

void RigidBody::applySettings() {
  applyMassProperties();
  applyDamping();
  applyFactors();
  applyGravityFlag();
  applyCcd();
}

void RigidBody::applyMassProperties() {
  if (isKinematic) {
    // Zero mass means zero inverse mass in Bullet, so contacts and forces cannot move the body.
    body_->setMassProps(0, btVector3(0, 0, 0));
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body must not fall asleep, or its scripted moves could go unnoticed by the
    // simulation.
    body_->forceActivationState(DISABLE_DEACTIVATION);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // The floor keeps a zero or negative mass from turning a dynamic body into Bullet's immovable
    // zero-mass kind.
    const float m = std::max(mass, 1e-4f);
    glm::vec3 inertia = localInertia_;
    // 0.1·m is a solid ball of radius 0.5 (0.4·m·0.25), so mass 2 gives 0.2 per axis. Zero inertia
    // would make Bullet refuse to turn the body.
    if (inertia == glm::vec3(0.0f)) inertia = glm::vec3(0.1f * m);  // no colliders yet: a small ball
    body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->setMassProps(btScalar(m), toBt(inertia));
    // Leaving this state takes the force call, as setActivationState ignores requests while it is
    // set. Other states stay, so changing the mass does not wake a sleeping body.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
  }
  // setMassProps changes only the local inertia; the world-space tensor has to be rebuilt from it
  // and the rotation.
  body_->updateInertiaTensor();
}

void RigidBody::applyDamping() {
  // Bullet damps as v·(1 − d)^dt; drag here means v / (1 + drag·dt) per step, so match the two.
  const double h = physics_ ? physics_->substepLength() : 0.02;
  auto toBullet = [h](float dragPerSecond) {
    if (dragPerSecond <= 0.0f) return btScalar(0);
    // Solves (1 − d)^h = 1 / (1 + drag·h) for 1 − d. Drag 1 with h = 0.02 keeps 1.02^-50 ≈ 0.371
    // per second, so the damping is about 0.629. The result depends on h and is stale if the
    // substep length changes.
    const double keep = std::pow(1.0 + dragPerSecond * h, -1.0 / h);
    return btScalar(std::clamp(1.0 - keep, 0.0, 1.0));
  };
  body_->setDamping(toBullet(drag), toBullet(angularDrag));
}

void RigidBody::applyFactors() {
  auto factor = [](const std::array<bool, 3>& frozen) {
    return btVector3(frozen[0] ? 0 : 1, frozen[1] ? 0 : 1, frozen[2] ? 0 : 1);
  };
  body_->setLinearFactor(factor(constraints.freezePosition));
  body_->setAngularFactor(factor(constraints.freezeRotation));
}

void RigidBody::applyGravityFlag() {
  int flags = body_->getFlags();
  if (useGravity) {
    flags &= ~BT_DISABLE_WORLD_GRAVITY;
    body_->setFlags(flags);
    body_->setGravity(physics_ ? toBt(physics_->gravity()) : btVector3(0, btScalar(-9.81), 0));
  } else {
    // Without this flag Bullet overwrites the body's gravity with the world's when the body is
    // added.
    body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
}

void RigidBody::applyCcd() {
  if (continuous && !isKinematic && ccdRadius_ > 0.0f) {
    // The sweep runs only when a step's motion exceeds this threshold. With radius 0.5 and a 0.02
    // s step, 60 units/s moves 1.2 and is swept, while 20 units/s moves 0.4 and is not. A zero
    // threshold turns it off.
    body_->setCcdMotionThreshold(btScalar(ccdRadius_));
    body_->setCcdSweptSphereRadius(btScalar(ccdRadius_));
  } else {
    body_->setCcdMotionThreshold(0);
    body_->setCcdSweptSphereRadius(0);
  }
}

void RigidBody::setKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  // A move queued under the old kind must not be carried out under the new one.
  pendingMove_ = {};
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  // The body changes kind: Bullet keeps static and moving bodies apart, so it re-enters.
  if (physics_)
    physics_->reenter(*this);
  else
    applySettings();
}

void RigidBody::setMass(float m) {
  mass = m;
  if (physics_) physics_->markShapeDirty(*this);  // inertia follows the mass
  // Pushes the new mass at once, with localInertia_ as it stands at this moment.
  applyMassProperties();
}

void RigidBody::setDrag(float d) {
  drag = d;
  applyDamping();
}

void RigidBody::setAngularDrag(float d) {
  angularDrag = d;
  applyDamping();
}

void RigidBody::setUseGravity(bool on) {
  useGravity = on;
  applyGravityFlag();
}

void RigidBody::setConstraints(const BodyConstraints& c) {
  constraints = c;
  applyFactors();
}

void RigidBody::setCenterOfMass(const glm::vec3& localOffset) {
  centerOfMass = localOffset;
  refreshShape();
}

void RigidBody::setContinuous(bool on) {
  continuous = on;
  applyCcd();
}

void RigidBody::refreshShape() {
  if (physics_) physics_->markShapeDirty(*this);
}

// --- Velocity -------------------------------------------------------------------

glm::vec3 RigidBody::velocity() const { return toGlm(body_->getLinearVelocity()); }

void RigidBody::setVelocity(const glm::vec3& v) {
  if (isKinematic) return;
  body_->setLinearVelocity(toBt(v));
  // A sleeping body is not integrated, so a non-zero velocity has to wake it; zero lets it sleep
  // on.
  if (v != glm::vec3(0.0f)) body_->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const { return toGlm(body_->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  if (isKinematic) return;
  body_->setAngularVelocity(toBt(w));
  if (w != glm::vec3(0.0f)) body_->activate(true);
}

glm::vec3 RigidBody::velocityAt(const glm::vec3& worldPoint) const {
  // Despite its name, the Bullet call takes a world-axis offset from the centre of mass and
  // returns v + ω×r. Spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  return toGlm(body_->getVelocityInLocalPoint(toBt(worldPoint) - body_->getCenterOfMassPosition()));
}

// --- Forces ---------------------------------------------------------------------

glm::mat3 RigidBody::worldInertia() const {
  // Turns the diagonal body-axis inertia into world axes as R·I·Rᵀ, with the same fallback as
  // applyMassProperties. A quarter turn about z makes (1, 2, 3) act as (2, 1, 3).
  const glm::mat3 r = glm::mat3_cast(rotation());
  glm::vec3 inertia = localInertia_;
  if (inertia == glm::vec3(0.0f)) inertia = glm::vec3(0.1f * std::max(mass, 1e-4f));
  return r * glm::mat3(glm::vec3(inertia.x, 0, 0), glm::vec3(0, inertia.y, 0), glm::vec3(0, 0, inertia.z)) *
         glm::transpose(r);
}

void RigidBody::addForceAt(const glm::vec3& force, const glm::vec3* worldPoint, ForceMode mode) {
  if (isKinematic) return;
  const float m = std::max(mass, 1e-4f);
  const glm::vec3 arm = worldPoint ? *worldPoint - worldCenterOfMass() : glm::vec3(0.0f);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Scaling by mass cancels Bullet's later division: acceleration 3 on mass 4 becomes force
      // 12.
      const glm::vec3 f = mode == ForceMode::Force ? force : force * m;
      pendingForce_ += f;
      if (worldPoint) pendingTorque_ += glm::cross(arm, f);
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      const glm::vec3 j = mode == ForceMode::Impulse ? force : force * m;
      // applyImpulse derives the spin from the arm itself, so no separate torque is added here; a
      // null point gives a zero arm and no spin.
      body_->applyImpulse(toBt(j), toBt(arm));
      break;
    }
  }
  body_->activate(true);
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) { addForceAt(force, nullptr, mode); }

void RigidBody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  addForceAt(rotation() * localForce, nullptr, mode);
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  addForceAt(force, &worldPoint, mode);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      pendingTorque_ += worldInertia() * torque;
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(toBt(torque));
      break;
    case ForceMode::VelocityChange:
      body_->applyTorqueImpulse(toBt(worldInertia() * torque));
      break;
  }
  body_->activate(true);
}

void RigidBody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  addTorque(rotation() * localTorque, mode);
}

void RigidBody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (isKinematic) return;
  // The body's nearest point stands for the body: its bounding box is close enough for a blast.
  btVector3 lo, hi;
  body_->getAabb(lo, hi);
  // A centre inside the box clamps to itself, which gives distance 0 and the full force.
  const glm::vec3 nearest = glm::clamp(centre, toGlm(lo), toGlm(hi));
  const float distance = glm::length(nearest - centre);
  if (radius > 0.0f && distance > radius) return;
  // At distance 4 of radius 10 the factor is 0.6, so force 500 becomes 300. A radius of zero or
  // less means no limit and no falloff.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  const glm::vec3 origin = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 dir = nearest - origin;
  // With no usable direction, push towards the centre of mass, and straight up if that coincides
  // too; normalizing a zero vector would give NaN.
  if (glm::length(dir) < 1e-6f) dir = worldCenterOfMass() - origin;
  dir = glm::length(dir) < 1e-6f ? glm::vec3(0, 1, 0) : glm::normalize(dir);
  addForceAtPosition(dir * (force * falloff), nearest, mode);
}

// --- Pose -----------------------------------------------------------------------

glm::vec3 RigidBody::position() const { return transform().position(); }
glm::quat RigidBody::rotation() const { return transform().rotation(); }

glm::vec3 RigidBody::comFromObject() const { return transform().position() + transform().rotation() * centerOfMass; }

glm::vec3 RigidBody::worldCenterOfMass() const {
  return inWorld_ ? toGlm(body_->getCenterOfMassPosition()) : comFromObject();
}

void RigidBody::teleport(const glm::vec3& position, const glm::quat& rotation) {
  transform().setPosition(position);
  transform().setRotation(rotation);
  // A queued kinematic move would otherwise pull the body away from its new place.
  pendingMove_ = {};
  if (physics_) physics_->placeBody(*this, true);
}

void RigidBody::movePosition(const glm::vec3& position) {
  if (!isKinematic) return teleport(position, rotation());
  // Position and rotation targets are stored separately, so both can be queued in either order; a
  // later call replaces the earlier target.
  pendingMove_.position = position;
}

void RigidBody::moveRotation(const glm::quat& rotation) {
  if (!isKinematic) return teleport(position(), rotation);
  pendingMove_.rotation = glm::normalize(rotation);
}

// --- Sleep ----------------------------------------------------------------------

void RigidBody::sleep() {
  if (isKinematic) return;
  // Cleared first so that the body is at rest when it wakes again.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  if (!isKinematic) body_->activate(true);
}

bool RigidBody::isSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

}  // namespace engine

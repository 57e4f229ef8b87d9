// A simulated body: mass, drag, velocity, forces; its object follows it after every physics step.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BodyConstraints.h"
#include "engine/physics/ForceMode.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

// The colliders on this object and on its descendants (down to the next body) form the body's
// shape. Public fields are read when the body comes alive (scene files set them); at run time
// use the setters, which also update the live body.
//
// Pose: after every physics step the object's transform is set from the body. A script that
// moves the object's transform (setPosition / setRotation, e.g. a respawn) is noticed before the
// next step and the body is moved there (velocity kept; zero it with setVelocity for a respawn).
// teleport() does the same at once. movePosition / moveRotation move a kinematic body smoothly
// over the next step (a dynamic body is simply placed there).
class RigidBody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear drag, 1/s: velocity loses drag·v per second
  float angularDrag = 0.05f;  // same for the spin
  bool isKinematic = false;   // moved by scripts only; pushes dynamic bodies, is never pushed
  bool useGravity = true;
  BodyConstraints constraints;
  glm::vec3 centerOfMass{0.0f};  // offset in the object's local axes
  // Swept-sphere continuous collision: a body moving farther than its own size in one step
  // cannot pass through walls or decks. Cheap for slow bodies, so on by default.
  bool continuous = true;

  RigidBody();
  ~RigidBody() override;

  // --- Velocity ---
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(const glm::vec3& w);
  // The velocity of the body's material at a world point (spin included).
  glm::vec3 velocityAt(const glm::vec3& worldPoint) const;

  // --- Forces (Force and Acceleration act over the next step; the others at once) ---
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  // A blast at centre: nothing beyond radius, else force·(1 − distance/radius) pushing away from
  // the centre (moved down by upwardsModifier, which lifts bodies), applied at the body's point
  // nearest to the centre.
  void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // --- Settings at run time ---
  void setKinematic(bool kinematic);
  bool kinematic() const { return isKinematic; }
  void setMass(float m);
  void setDrag(float d);
  void setAngularDrag(float d);
  void setUseGravity(bool on);
  void setConstraints(const BodyConstraints& c);
  void setCenterOfMass(const glm::vec3& localOffset);
  void setContinuous(bool on);

  // --- Pose ---
  glm::vec3 position() const;  // the object's position (not the centre of mass)
  glm::quat rotation() const;
  glm::vec3 worldCenterOfMass() const;
  // Moves object and body now; velocity is kept.
  void teleport(const glm::vec3& position, const glm::quat& rotation);
  void movePosition(const glm::vec3& position);
  void moveRotation(const glm::quat& rotation);

  // --- Sleep ---
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  // The colliders that currently make up this body's shape (live ones only).
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // Re-reads the colliders' poses relative to this body (after moving a child collider's object).
  void refreshShape();

  // The Bullet body, for vehicle actions and other engine code. Null before awake.
  btRigidBody* body() const { return body_.get(); }
  PhysicsWorld* physics() const { return physics_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend class FastBodyGuard;
  friend class Collider;
  struct PendingMove {
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
  };
  // Pushes every field into the Bullet body (mass, damping, factors, gravity, CCD).
  void applySettings();
  void applyMassProperties();
  void applyDamping();
  void applyFactors();
  void applyCcd();
  void applyGravityFlag();
  void addForceAt(const glm::vec3& force, const glm::vec3* worldPoint, ForceMode mode);
  glm::mat3 worldInertia() const;
  // Pose of the centre-of-mass frame for the object's current transform.
  glm::vec3 comFromObject() const;

  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  PhysicsWorld* physics_ = nullptr;
  bool inWorld_ = false;
  std::vector<Collider*> colliders_;  // solid colliders in compound child order
  glm::vec3 localInertia_{0.0f};
  float ccdRadius_ = 0.0f;
  // Forces gathered between steps, applied on every internal substep of the next step.
  glm::vec3 pendingForce_{0.0f};
  glm::vec3 pendingTorque_{0.0f};
  PendingMove pendingMove_;
  glm::vec3 moveStartPosition_{0.0f};  // centre-of-mass frame at the start of a kinematic move
  glm::quat moveStartRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool shapeDirty_ = true;
  bool impactPending_ = false;      // stopped by the swept test; its next contacts start cold
  glm::vec3 impactVelocity_{0.0f};  // its velocity before the swept stop
  // The object's local pose as last written by the physics step, to notice script moves.
  glm::vec3 syncedLocalPosition_{0.0f};
  glm::quat syncedLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  const void* syncedParent_ = nullptr;
  glm::vec3 stepStartPosition_{0.0f};  // centre of mass at the start of the step (swept triggers)
  glm::vec3 preSubstepVelocity_{0.0f};
  glm::vec3 preSubstepPosition_{0.0f};
  int cachedLayer_ = 0;
};

}  // namespace engine

// The fast-body guard: bodies that would skip a wall, each other or a thin trigger within one step.
#pragma once
#include <glm/glm.hpp>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btTransform;
class btVector3;

namespace engine {

class ContactTracker;
class PhysicsWorld;
class RigidBody;

// Our continuous collision (Bullet's own skips compound shapes, and every body here is one).
// A body is guarded once it has an inscribed sphere (its ccd radius): a move longer than that
// sphere within one substep may have gone through something.
class FastBodyGuard {
 public:
  FastBodyGuard(const PhysicsWorld& physics, btDiscreteDynamicsWorld& dynamics);

  // After each Bullet substep: the impulses of last substep's stops are forgotten, then fast
  // bodies are put back where they met a surface or each other, velocities kept, so the next
  // substep's solver meets the contact. Returns how many bodies it stopped.
  int afterSubstep(const std::vector<RigidBody*>& bodies);
  // After the whole step: the triggers a fast body crossed in it, reported as touches.
  void sweepThroughTriggers(const std::vector<RigidBody*>& bodies, ContactTracker& tracker);

 private:
  void forgetImpactImpulses(const std::vector<RigidBody*>& bodies);
  int stopAtSurfaces(const std::vector<RigidBody*>& bodies);
  int stopAtEachOther(const std::vector<RigidBody*>& bodies);
  bool stopPairWhereTheyMeet(RigidBody& a, RigidBody& b);
  // Puts a body back where its sweep says it hit, velocity kept, for the next substep.
  void putBackAtImpact(RigidBody& b, const btVector3& at);
  double shapeHitFraction(const RigidBody& b, const btVector3& from, const btVector3& to,
                          const btCollisionObject& obstacle, const btTransform& obstaclePose) const;

  const PhysicsWorld& physics_;
  btDiscreteDynamicsWorld& dynamics_;
  // The moving bodies of the substep, kept between steps to spare the allocations.
  struct Mover {
    RigidBody* body;
    glm::vec3 move;
    bool fast;
    float distance;  // the length of the move
  };
  std::vector<Mover> movers_;
};

}  // namespace engine

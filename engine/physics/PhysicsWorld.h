// The physics service: the Bullet world, the layer matrix, the step, queries and contact callbacks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"

class btActionInterface;
class btVector3;
class btTransform;
class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class DynamicsWorld;
class ContactTracker;
class FastBodyGuard;
class PhysicsQuery;
class PhysicsDispatcher;
class PairFilter;
class RigidBody;
class World;

// One per World, for the whole run: scene loads never reset it (so the layer matrix outlives
// them). Each engine fixed step (0.02 s) runs `substeps()` Bullet steps, then the frame's
// contact callbacks are delivered from dispatchEvents().
//
// Callbacks are per collider pair: a body made of three colliders that crosses a trigger gives
// three enters (so a vehicle that must meet a finish line once keeps one solid collider).
// Callback order: after each step, first every exit, then every enter, then every stay; within
// each kind pairs go by the colliders' serials (creation order). Each callback goes to every
// enabled component of the collider's object and, when the collider sits on a child of its
// body, of the body's object, on both sides. Triggers report onTriggerEnter / onTriggerExit
// when at least one side has a body; solid pairs report onCollisionEnter / Stay / Exit when at
// least one side is a dynamic body. A collider that leaves the simulation (disabled,
// deactivated, destroyed) ends its pairs with an exit at the next step, delivered to the sides
// that are still alive; an exit whose other side no longer exists is dropped.
class PhysicsWorld : public System {
 public:
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;
  // Tags in btCollisionObject::getUserIndex(): what the user pointer points to.
  static constexpr int kBodyTag = 0x5042;      // a RigidBody (its compound shape holds the colliders)
  static constexpr int kColliderTag = 0x5043;  // a Collider with an object of its own

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Makes the world's physics service (once) and returns it.
  static PhysicsWorld& install(World& world);
  static PhysicsWorld* of(const World& world);

  World& world() const { return world_; }
  btDiscreteDynamicsWorld& dynamics();
  // Vehicle controllers and other per-substep work (Bullet calls them inside every substep).
  void addAction(btActionInterface* action);
  void removeAction(btActionInterface* action);

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);
  // Bullet steps per engine fixed step (1 by default: 50 Hz, which cars and stacks handle).
  int substeps() const { return substeps_; }
  void setSubsteps(int n);
  // Length of one Bullet step in seconds.
  double substepLength() const;

  // --- Queries (see the current poses: pending transform moves are applied first) ---
  // The closest collider along the ray within maxDistance. Triggers only when asked;
  // ignoreBody skips one body (a car casting its own wheel rays).
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    std::uint32_t layerMask = kAllLayers, bool hitTriggers = false,
                                    const RigidBody* ignoreBody = nullptr);
  // Every collider overlapping the box, in serial order; triggers included.
  std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = true);

  // --- Layers ---
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layersIgnored(int a, int b) const { return !layers_.collides(a, b); }
  const LayerMatrix& layers() const { return layers_; }

  // Applies transform moves, new colliders and bodies now (done before each step and query).
  void syncTransforms();

  // --- System ---
  void fixedStep(double dt) override;
  void dispatchEvents() override;

  // Counters for tests and benchmarks.
  struct Stats {
    std::uint64_t steps = 0;
    std::uint64_t structureRebuilds = 0;
    std::uint64_t teleports = 0;
    std::uint64_t sweptStops = 0;  // fast bodies stopped at a surface they would have skipped
  };
  const Stats& stats() const { return stats_; }

  // --- Used by the components ---
  void addBody(RigidBody& body);
  void removeBody(RigidBody& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void markStructureDirty() { structureDirty_ = true; }
  // A static collider's object (or an ancestor) was written to: look at it before the next step.
  void staticColliderTouched(Collider& collider) { touchedStatics_.push_back(&collider); }
  void markShapeDirty(RigidBody& body);
  // Re-enters a body's Bullet object so the pair filter sees its new kind or layer.
  void reenter(RigidBody& body);
  // Puts the Bullet body at its object's pose (a teleport); wakes it when asked.
  void placeBody(RigidBody& body, bool wake);
  // True while Bullet steps (vehicle actions run then): structure changes must wait.
  bool stepping() const { return stepping_; }
  std::uint64_t nextSerial() { return ++serialCounter_; }
  bool collidesForPairs(const btCollisionObject& a, const btCollisionObject& b) const;
  // The collider of a Bullet object (a body's compound: the child at childIndex).
  Collider* colliderOf(const btCollisionObject& obj, int childIndex) const;

  // The velocity a collider's contacts report: its body's before the substep.
  static glm::vec3 contactVelocity(const Collider& c);
  // Every rigid body in the world, in the order they came (a replay hashes their states).
  const std::vector<RigidBody*>& bodies() const { return bodies_; }

 private:
  void createBulletWorld(const btVector3& gravity);
  void startAfreshIfEmpty();
  void rebuildStructure();
  RigidBody* ownerOf(const Collider& c) const;
  void attachCollider(Collider& c, RigidBody* owner);
  void detachCollider(Collider& c, bool rebuildOwner);
  void rebuildBody(RigidBody& body);
  void placeOwnObject(Collider& c);
  void followBody(Collider& trigger);
  void wakeBodiesNear(const btCollisionObject& obj);
  void reenterObject(Collider& c);
  void checkMovedObjects();
  void rebalanceStaticTree();
  void beginStepState();
  void prepareSubstep(int index);
  void scanContacts();
  void writeBackPoses();
  bool anyTrigger() const { return triggers_ > 0; }
  void enterObject(Collider& c);
  void leaveObject(Collider& c);
  void reenterLayers(int a, int b);
  void refreshColliderLists();

  World& world_;
  LayerMatrix layers_;
  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<PhysicsDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> dynamics_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<ContactTracker> tracker_;
  std::unique_ptr<FastBodyGuard> guard_;
  std::unique_ptr<PhysicsQuery> query_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> staticObjects_;   // colliders with an object of their own and no body
  std::vector<Collider*> movingTriggers_;  // triggers that follow a body
  std::vector<Collider*> touchedStatics_;  // static colliders whose poses were written to
  void forgetTouched(Collider& c);
  // Static objects that arrive in a batch at least this large get the fixed tree rebuilt.
  static constexpr int kRebalanceBatch = 512;
  int staticLeavesAtRebalance_ = 0;
  std::size_t triggers_ = 0;  // triggers among the two lists above
  bool listsDirty_ = true;
  bool structureDirty_ = false;
  bool stepping_ = false;
  int substeps_ = 1;
  int actions_ = 0;
  bool stepped_ = false;  // since the Bullet world was made
  std::uint64_t serialCounter_ = 0;
  Stats stats_;
};

}  // namespace engine

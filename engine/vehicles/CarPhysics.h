// The driving model of a wheeled vehicle: a Bullet action with a ray per wheel, run every physics substep.
#pragma once
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <vector>

#include "engine/vehicles/DriveInput.h"
#include "engine/vehicles/SolidRaycaster.h"

class btRigidBody;
class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;

namespace engine {

// Speeds on the game's top-speed scale are km/h of the body's speed: world units are metres,
// so GetSpeed = |velocity| × 3.6 and a top speed of 3050 is 847 m/s.
inline constexpr float kKmhPerMetrePerSecond = 3.6f;

struct WheelSetup {
  btVector3 hardpoint{0, 0, 0};  // top of the suspension, in the body's frame
  float radius = 0.38f;
  float suspensionTravel = 0.3f;
  float spring = 0.0f;  // N/m; 0 picks a stiffness from the body's mass
  float damper = 0.0f;  // N·s/m; 0 picks a damping ratio of about 0.6
  bool steered = false;
  bool driven = false;
};

struct WheelState {
  bool grounded = false;
  float suspensionLength = 0.0f;  // from the hardpoint to the wheel centre
  float load = 0.0f;              // suspension force, N
  float steerAngle = 0.0f;        // radians, positive to the right
  float spin = 0.0f;              // accumulated roll angle, radians
  bool sliding = false;
  btVector3 contactPoint{0, 0, 0};
  btVector3 contactNormal{0, 1, 0};
  const btCollisionObject* ground = nullptr;
};

// Handling numbers. Forces scale with the body's mass where that keeps a heavy truck and a light
// coupe equally controllable; engine torque does not, so heavier vehicles accelerate slower.
struct CarTuning {
  float engineTorque = 6000.0f;
  float forcePerTorque = 2.0f;       // drive force (N) per unit of engine torque
  float topSpeedKmh = 220.0f;        // the cap: never driven past, bled off when exceeded
  float referenceSpeedKmh = 220.0f;  // the engine's own top end: power falls off towards it
  float reverseSpeedKmh = 40.0f;
  float brakeDeceleration = 14.0f;      // m/s² at full brake
  float coastDeceleration = 0.6f;       // rolling resistance and engine braking, m/s²
  float dragPerSpeedSquared = 0.0003f;  // aerodynamic drag, m/s² per (m/s)²
  float maxSteerDegrees = 34.0f;
  float steerFalloffSpeed = 22.0f;  // m/s at which the lock has halved
  float minSteerDegrees = 3.0f;
  float steerRate = 4.0f;          // full lock per 0.25 s
  float grip = 1.6f;               // friction coefficient of the tyres
  float rearGrip = 1.1f;           // rear tyres grip this much more: the car understeers
  float rollInfluence = 0.15f;     // side forces act this far up towards the centre of mass
  float nitroAcceleration = 9.0f;  // extra m/s² while boosting
  float nitroCapacity = 4.0f;      // seconds of boost in a full reserve
  float nitroRecharge = 0.35f;     // reserve seconds regained per second without boost
  float airUpright = 6.0f;         // in the air the car turns back upright (1/s²)
  float airDamping = 2.0f;
  // Two-wheelers: the body is held at the lean that the steering and speed call for.
  bool holdUpright = false;
  float maxLeanDegrees = 35.0f;
};

class CarPhysics : public btActionInterface {
 public:
  CarPhysics(btRigidBody& body, btCollisionWorld& world);
  ~CarPhysics() override;
  CarPhysics(const CarPhysics&) = delete;
  CarPhysics& operator=(const CarPhysics&) = delete;

  void addWheel(const WheelSetup& setup);
  void clearWheels();
  CarTuning& tuning() { return tuning_; }
  const CarTuning& tuning() const { return tuning_; }
  void setInput(const DriveInput& in) { input_ = in; }
  // Which objects the wheels may stand on (besides the car itself and triggers, never hit).
  void setRayFilter(SolidRaycaster::Filter filter) { rayFilter_ = std::move(filter); }
  const DriveInput& input() const { return input_; }
  // Fits the box swept ahead against tunnelling to the body's collision shape (done by itself
  // whenever the body's shape is replaced).
  void fitChassisToShape();

  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

  btRigidBody& body() const { return body_; }
  // The velocity the body moves with (see velocity() in the source for the gravity term).
  btVector3 velocity() const;
  float speedKmh() const;
  float forwardSpeed() const;  // m/s along the body's +Z
  int groundedWheels() const;
  // The steered wheels' angle at full lock for a speed (m/s): the lock narrows as speed grows.
  float steerLock(float speed) const;
  // Distance between the front and the rear wheels.
  float wheelbase() const;
  bool boosting() const { return boosting_; }
  float nitroReserve() const { return nitroReserve_; }
  void refillNitro() { nitroReserve_ = tuning_.nitroCapacity; }
  const std::vector<WheelSetup>& wheelSetups() const { return setups_; }
  const std::vector<WheelState>& wheels() const { return wheels_; }
  // Forgets contacts and steering (the body was moved or woken from a standstill).
  void resetState();

 private:
  struct Frame {
    btVector3 right, up, forward, com;
  };
  Frame frame() const;
  void updateSteering(float dt, float speed);
  void updateNitro(float dt);
  static constexpr size_t kMaxWheels = 8;
  // A wheel's suspension ray, from its hardpoint `down` through its travel and radius.
  SolidRaycaster::Ray wheelRay(size_t i, const Frame& f, btVector3& down) const;
  void castWheels(const Frame& f);
  void takeWheelHit(size_t i, const btVector3& down, const RayHit& hit);
  void applySuspension(size_t i, const Frame& f, float dt);
  void applyTyres(const Frame& f, float dt);
  void applyUpright(const Frame& f, float dt);
  void applyDragAndCap(float dt);
  void preventTunnelling(const Frame& f, float dt);
  float driveForce(float forwardSpeed) const;
  float springFor(const WheelSetup& w) const;
  float damperFor(const WheelSetup& w) const;
  void applyImpulseAt(const btVector3& impulse, const btVector3& worldPoint, const btCollisionObject* ground);

  btRigidBody& body_;
  btCollisionWorld& world_;
  CarTuning tuning_;
  DriveInput input_;
  std::vector<WheelSetup> setups_;
  std::vector<WheelState> wheels_;
  float steer_ = 0.0f;
  float lastDt_ = 0.0f;
  SolidRaycaster::Filter rayFilter_;
  float nitroReserve_ = 0.0f;
  bool boosting_ = false;
  btBoxShape sweepBox_{btVector3(0.8f, 0.3f, 1.9f)};
  btVector3 sweepCenter_{0, 0, 0};
  const btCollisionShape* fittedShape_ = nullptr;
};

}  // namespace engine

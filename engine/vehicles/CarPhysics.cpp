// The raycast driving model: suspension, tyres, engine, brakes, nitro, speed cap and the tunnelling guard.
#include "engine/vehicles/CarPhysics.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/vehicles/SolidRaycaster.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 0.017453292f;
const btVector3 kWorldUp(0, 1, 0);

// The tunnelling guard only looks for the static world (walls, decks, ramps) that the car
// collides with; moving bodies are slow enough for the solver.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
  StaticSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self,
              const SolidRaycaster::Filter* accept)
      : ClosestConvexResultCallback(from, to), self_(self), accept_(accept) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self_ || !obj->hasContactResponse() || !obj->isStaticOrKinematicObject()) return false;
    if (accept_ && !(*accept_)(*obj)) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* self_;
  const SolidRaycaster::Filter* accept_;
};

btVector3 velocityAt(const btCollisionObject* obj, const btVector3& point) {
  const btRigidBody* rb = obj ? btRigidBody::upcast(obj) : nullptr;
  if (!rb) return btVector3(0, 0, 0);
  return rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition());
}

}  // namespace

CarPhysics::CarPhysics(btRigidBody& body, btCollisionWorld& world) : body_(body), world_(world) {
  nitroReserve_ = tuning_.nitroCapacity;
}

CarPhysics::~CarPhysics() = default;

void CarPhysics::addWheel(const WheelSetup& setup) {
  setups_.push_back(setup);
  wheels_.emplace_back();
  wheels_.back().suspensionLength = setup.suspensionTravel;
}

void CarPhysics::clearWheels() {
  setups_.clear();
  wheels_.clear();
}

void CarPhysics::resetState() {
  steer_ = 0.0f;
  for (size_t i = 0; i < wheels_.size(); ++i) {
    wheels_[i].grounded = false;
    wheels_[i].load = 0.0f;
    wheels_[i].ground = nullptr;
    wheels_[i].suspensionLength = setups_[i].suspensionTravel;
  }
}

void CarPhysics::fitChassisToShape() {
  const btCollisionShape* shape = body_.getCollisionShape();
  fittedShape_ = shape;
  if (!shape) return;
  btTransform identity;
  identity.setIdentity();
  btVector3 mn, mx;
  shape->getAabb(identity, mn, mx);
  // A little smaller than the body, so resting on a deck never reads as a coming impact.
  btVector3 half = (mx - mn) * 0.5f - btVector3(0.05f, 0.05f, 0.05f);
  half.setMax(btVector3(0.05f, 0.05f, 0.05f));
  sweepBox_ = btBoxShape(half);
  sweepCenter_ = (mn + mx) * 0.5f;
}

btVector3 CarPhysics::velocity() const {
  // Our impulses land after Bullet has integrated the substep, so the stored velocity of a car
  // resting on its springs still holds the push that the next substep's gravity cancels.
  // Adding that gravity gives the velocity the body will actually move with.
  return body_.getLinearVelocity() + body_.getGravity() * lastDt_;
}

float CarPhysics::speedKmh() const { return velocity().length() * kKmhPerMetrePerSecond; }

float CarPhysics::forwardSpeed() const {
  return velocity().dot(body_.getCenterOfMassTransform().getBasis().getColumn(2));
}

int CarPhysics::groundedWheels() const {
  return static_cast<int>(
      std::count_if(wheels_.begin(), wheels_.end(), [](const WheelState& w) { return w.grounded; }));
}

float CarPhysics::wheelbase() const {
  if (setups_.empty()) return 2.5f;
  float lo = setups_[0].hardpoint.z(), hi = lo;
  for (const WheelSetup& w : setups_) {
    lo = std::min(lo, w.hardpoint.z());
    hi = std::max(hi, w.hardpoint.z());
  }
  return std::max(hi - lo, 0.5f);
}

CarPhysics::Frame CarPhysics::frame() const {
  const btTransform& t = body_.getCenterOfMassTransform();
  const btMatrix3x3& b = t.getBasis();
  return Frame{b.getColumn(0), b.getColumn(1), b.getColumn(2), t.getOrigin()};
}

float CarPhysics::springFor(const WheelSetup& w) const {
  if (w.spring > 0.0f) return w.spring;
  // About 9 cm of sag under the car's own weight: firm, arcade-flat cornering.
  const float share = 1.0f / std::max<size_t>(setups_.size(), 1);
  return body_.getMass() * kGravity * share / 0.09f;
}

float CarPhysics::damperFor(const WheelSetup& w) const {
  if (w.damper > 0.0f) return w.damper;
  const float share = 1.0f / std::max<size_t>(setups_.size(), 1);
  return 2.0f * 0.6f * std::sqrt(springFor(w) * body_.getMass() * share);
}

float CarPhysics::driveForce(float vFwd) const {
  const float f0 = tuning_.engineTorque * tuning_.forcePerTorque;
  const float vRef = std::max(tuning_.referenceSpeedKmh / kKmhPerMetrePerSecond, 1.0f);
  const float vTop = tuning_.topSpeedKmh / kKmhPerMetrePerSecond;
  const float curve = std::max(0.45f, 1.0f - 0.55f * std::max(vFwd, 0.0f) / vRef);
  // Fades out just below the cap so the car settles on it instead of overshooting.
  const float taper = std::clamp((vTop - vFwd) / (0.02f * vTop + 0.5f), 0.0f, 1.0f);
  return f0 * curve * taper;
}

float CarPhysics::steerLock(float speed) const {
  const float deg = std::max(tuning_.minSteerDegrees,
                             tuning_.maxSteerDegrees * tuning_.steerFalloffSpeed / (tuning_.steerFalloffSpeed + speed));
  return deg * kDegToRad;
}

void CarPhysics::updateSteering(float dt, float speed) {
  const float target = std::clamp(input_.steer, -1.0f, 1.0f);
  const bool returning = std::abs(target) < std::abs(steer_) || target * steer_ < 0.0f;
  const float rate = tuning_.steerRate * (returning ? 1.5f : 1.0f) * dt;
  steer_ += std::clamp(target - steer_, -rate, rate);
  const float angle = steer_ * steerLock(speed);
  for (size_t i = 0; i < wheels_.size(); ++i) wheels_[i].steerAngle = setups_[i].steered ? angle : 0.0f;
}

void CarPhysics::updateNitro(float dt) {
  boosting_ = input_.nitro > 1.5f && nitroReserve_ > 0.0f;
  if (boosting_)
    nitroReserve_ = std::max(0.0f, nitroReserve_ - dt);
  else
    nitroReserve_ = std::min(tuning_.nitroCapacity, nitroReserve_ + tuning_.nitroRecharge * dt);
}

SolidRaycaster::Ray CarPhysics::wheelRay(size_t i, const Frame& f, btVector3& down) const {
  const WheelSetup& s = setups_[i];
  down = -f.up;
  if (tuning_.holdUpright) {
    // A leaning bike still measures its suspension straight down through its own plane.
    btVector3 upright = kWorldUp - f.forward * f.forward.dot(kWorldUp);
    if (upright.length2() > 1e-4f) down = -upright.normalized();
  }
  const btVector3 from = body_.getCenterOfMassTransform() * s.hardpoint;
  return {from, from + down * (s.suspensionTravel + s.radius)};
}

void CarPhysics::castWheels(const Frame& f) {
  // All wheels at once: they sit within a car's length of each other.
  const btVector3 zero(0, 0, 0);
  std::array<SolidRaycaster::Ray, kMaxWheels> rays;
  std::array<btVector3, kMaxWheels> downs;
  std::array<RayHit, kMaxWheels> hits;
  rays.fill({zero, zero});
  downs.fill(zero);
  const SolidRaycaster::Filter* accept = rayFilter_ ? &rayFilter_ : nullptr;
  const size_t n = std::min(wheels_.size(), kMaxWheels);
  for (size_t i = 0; i < n; ++i) rays[i] = wheelRay(i, f, downs[i]);
  SolidRaycaster::castNear(world_, rays.data(), hits.data(), static_cast<int>(n), &body_, accept);
  for (size_t i = 0; i < n; ++i) takeWheelHit(i, downs[i], hits[i]);
  for (size_t i = n; i < wheels_.size(); ++i) {
    btVector3 down;
    const SolidRaycaster::Ray ray = wheelRay(i, f, down);
    takeWheelHit(i, down, SolidRaycaster::cast(world_, ray.from, ray.to, &body_, false, accept));
  }
}

void CarPhysics::takeWheelHit(size_t i, const btVector3& down, const RayHit& ray) {
  const WheelSetup& s = setups_[i];
  WheelState& w = wheels_[i];
  const float reach = s.suspensionTravel + s.radius;
  w.grounded = false;
  w.ground = nullptr;
  w.suspensionLength = s.suspensionTravel;
  if (!ray.hit) return;
  btVector3 n = ray.normal;
  if (n.dot(-down) < 0.0f) n = -n;
  if (n.dot(-down) < 0.2f) return;  // a wall grazed by the ray is not a road
  w.grounded = true;
  w.ground = ray.object;
  w.contactPoint = ray.point;
  w.contactNormal = n;
  w.suspensionLength = std::clamp(reach * ray.fraction - s.radius, 0.0f, s.suspensionTravel);
}

void CarPhysics::applyImpulseAt(const btVector3& impulse, const btVector3& worldPoint,
                                const btCollisionObject* ground) {
  body_.applyImpulse(impulse, worldPoint - body_.getCenterOfMassPosition());
  btRigidBody* other = ground ? const_cast<btRigidBody*>(btRigidBody::upcast(ground)) : nullptr;
  if (other && !other->isStaticOrKinematicObject() && other != &body_) {
    other->activate();
    other->applyImpulse(-impulse, worldPoint - other->getCenterOfMassPosition());
  }
}

void CarPhysics::applySuspension(size_t i, const Frame& f, float dt) {
  WheelState& w = wheels_[i];
  const WheelSetup& s = setups_[i];
  w.load = 0.0f;
  if (!w.grounded) return;
  const float compression = s.suspensionTravel - w.suspensionLength;
  // Damping from the contact's velocity rather than from the change in length: a bump met at
  // hundreds of metres per second jumps the length, not the body's motion.
  const btVector3 rel = body_.getVelocityInLocalPoint(w.contactPoint - f.com) - velocityAt(w.ground, w.contactPoint);
  const float closing = rel.dot(w.contactNormal);
  const float maxLoad = 6.0f * body_.getMass() * kGravity / static_cast<float>(setups_.size());
  const float force = std::clamp(springFor(s) * compression - damperFor(s) * closing, 0.0f, maxLoad);
  w.load = force;
  applyImpulseAt(w.contactNormal * (force * dt), w.contactPoint, w.ground);
}

void CarPhysics::applyTyres(const Frame& f, float dt) {
  const float mass = body_.getMass();
  const int grounded = groundedWheels();
  if (grounded == 0) return;
  const float vFwd = body_.getLinearVelocity().dot(f.forward);
  int drivenGrounded = 0;
  for (size_t i = 0; i < wheels_.size(); ++i) drivenGrounded += wheels_[i].grounded && setups_[i].driven;

  // Pedals: accelerate drives forward (and brakes a car rolling backwards); brake slows a car
  // rolling forwards and, once nearly stopped, reverses.
  float drive = 0.0f;
  float brake = 0.0f;
  if (input_.brake > 0.0f && vFwd < 1.0f) {
    const float vRev = tuning_.reverseSpeedKmh / kKmhPerMetrePerSecond;
    drive = -0.6f * tuning_.engineTorque * tuning_.forcePerTorque * input_.brake * std::clamp(vRev + vFwd, 0.0f, 1.0f);
  } else if (input_.brake > 0.0f) {
    brake = input_.brake;
  }
  if (input_.throttle > 0.0f) {
    if (vFwd < -1.0f)
      brake = std::max(brake, input_.throttle);
    else
      drive += driveForce(vFwd) * input_.throttle;
  }
  const bool parked = input_.throttle <= 0.0f && input_.brake <= 0.0f && std::abs(vFwd) < 0.4f;
  const float share = 1.0f / static_cast<float>(grounded);

  struct Push {
    btVector3 point, impulse;
  };
  Push pushes[16];
  size_t count = 0;
  for (size_t i = 0; i < wheels_.size() && count < 16; ++i) {
    WheelState& w = wheels_[i];
    const WheelSetup& s = setups_[i];
    w.sliding = false;
    if (!w.grounded) continue;
    const btVector3& n = w.contactNormal;
    const float c = std::cos(w.steerAngle), sn = std::sin(w.steerAngle);
    btVector3 heading = f.forward * c + f.right * sn;
    btVector3 along = heading - n * heading.dot(n);
    if (along.length2() < 1e-6f) continue;
    along.normalize();
    const btVector3 side = n.cross(along);
    const btVector3 at = w.contactPoint + f.up * ((f.com - w.contactPoint).dot(f.up) * (1.0f - tuning_.rollInfluence));
    const btVector3 v = body_.getVelocityInLocalPoint(at - f.com) - velocityAt(w.ground, w.contactPoint);
    const float vLat = v.dot(side);
    const float vLong = v.dot(along);
    w.spin += vLong / s.radius * dt;

    float jLat = -vLat / body_.computeImpulseDenominator(at, side) * share;
    const float cancelLong = -vLong / body_.computeImpulseDenominator(at, along) * share;
    float jLong = 0.0f;
    if (s.driven && drivenGrounded > 0) jLong += drive * dt / static_cast<float>(drivenGrounded);
    if (parked) {
      jLong = cancelLong;
    } else {
      const float slow =
          mass * (tuning_.brakeDeceleration * brake + (drive == 0.0f ? tuning_.coastDeceleration : 0.0f)) * dt * share;
      jLong += std::clamp(cancelLong, -slow, slow);
    }
    // One friction circle per tyre: pushing hard for traction leaves less for cornering.
    const float limit = tuning_.grip * (s.steered ? 1.0f : tuning_.rearGrip) * w.load * dt;
    const float magnitude = std::sqrt(jLat * jLat + jLong * jLong);
    if (magnitude > limit && magnitude > 0.0f) {
      jLat *= limit / magnitude;
      jLong *= limit / magnitude;
      w.sliding = true;
    }
    pushes[count++] = Push{at, side * jLat + along * jLong};
  }
  for (size_t k = 0; k < count; ++k) {
    body_.applyImpulse(pushes[k].impulse, pushes[k].point - f.com);
  }

  if (boosting_) {
    const float vTop = tuning_.topSpeedKmh / kKmhPerMetrePerSecond;
    const float taper = std::clamp((vTop - vFwd) / (0.02f * vTop + 0.5f), 0.0f, 1.0f);
    body_.applyCentralImpulse(f.forward * (mass * tuning_.nitroAcceleration * taper * dt));
  }
}

void CarPhysics::applyUpright(const Frame& f, float dt) {
  btVector3 w = body_.getAngularVelocity();
  btVector3 dw(0, 0, 0);
  const bool airborne = groundedWheels() == 0;
  if (tuning_.holdUpright) {
    // Lean into the turn, more the faster the bike goes; hold that roll with a stiff damped spring.
    const float speed = std::abs(forwardSpeed());
    const float target = steer_ * tuning_.maxLeanDegrees * kDegToRad * std::clamp(speed / 12.0f, 0.0f, 1.0f);
    const float lean = std::asin(std::clamp(-f.right.dot(kWorldUp), -1.0f, 1.0f));
    const float leanRate = -w.dot(f.forward);
    const float accel = 60.0f * (target - lean) - 14.0f * leanRate;
    dw += -f.forward * (accel * dt);
  }
  if (airborne) {
    // Airborne cars turn back wheels-down, so a jump lands on its wheels.
    btVector3 axis = f.up.cross(kWorldUp);
    const float s = axis.length();
    const float angle = std::atan2(s, f.up.dot(kWorldUp));
    if (s > 1e-4f)
      axis /= s;
    else
      axis = f.forward;
    const btVector3 spin = w - kWorldUp * w.dot(kWorldUp);
    dw += (axis * (angle * tuning_.airUpright) - spin * tuning_.airDamping) * dt;
  }
  if (dw.isZero()) return;
  body_.setAngularVelocity(w + dw * body_.getAngularFactor());
}

void CarPhysics::applyDragAndCap(float dt) {
  const btVector3 v = body_.getLinearVelocity();
  const float speed = v.length();
  if (speed < 1e-4f) return;
  float slow = tuning_.dragPerSpeedSquared * speed * speed * dt;
  const float vTop = tuning_.topSpeedKmh / kKmhPerMetrePerSecond;
  if (speed > vTop) {
    // A cap lowered below the current speed (nitro over) bleeds the excess off within a second.
    const float excess = speed - vTop;
    slow += std::min(excess, (excess / 0.4f + 2.0f) * dt);
  }
  slow = std::min(slow, speed);
  body_.applyCentralImpulse(v * (-slow / speed * body_.getMass()));
}

void CarPhysics::preventTunnelling(const Frame& f, float dt) {
  const btVector3 v = body_.getLinearVelocity();
  const btVector3 motion = v * dt;
  const btVector3 half = sweepBox_.getHalfExtentsWithMargin();
  // Slower than most of a half-length per substep, the solver's own contacts stop the car (and
  // downwards the wheel rays reach further than the body).
  if (std::abs(motion.dot(f.right)) < 0.8f * half.x() && std::abs(motion.dot(f.up)) < 0.8f * std::max(half.y(), 0.5f) &&
      std::abs(motion.dot(f.forward)) < 0.8f * half.z())
    return;
  btTransform from = body_.getCenterOfMassTransform();
  from.setOrigin(from * sweepCenter_);
  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  StaticSweep sweep(from.getOrigin(), to.getOrigin(), &body_, rayFilter_ ? &rayFilter_ : nullptr);
  world_.convexSweepTest(&sweepBox_, from, to, sweep);
  if (!sweep.hasHit()) return;
  btVector3 n = sweep.m_hitNormalWorld;
  if (n.length2() < 1e-8f) return;
  n.normalize();
  const float closing = v.dot(n);
  if (closing >= 0.0f) return;
  // Let the car arrive at the surface during the next substep; the contact does the rest.
  const float allowed = closing * sweep.m_closestHitFraction;
  body_.applyCentralImpulse(n * ((allowed - closing) * body_.getMass()));
}

void CarPhysics::updateAction(btCollisionWorld*, btScalar dt) {
  lastDt_ = dt;
  if (body_.isStaticOrKinematicObject() || body_.getInvMass() <= 0.0f) {
    lastDt_ = 0.0f;
    resetState();
    return;
  }
  if (!body_.isActive()) {
    lastDt_ = 0.0f;  // asleep: the stored velocity is the true one (zero)
    if (!input_.any()) return;
    body_.activate(true);
  }
  if (body_.getCollisionShape() != fittedShape_) fitChassisToShape();
  const Frame f = frame();
  updateSteering(dt, body_.getLinearVelocity().length());
  updateNitro(dt);
  castWheels(f);
  for (size_t i = 0; i < wheels_.size(); ++i) applySuspension(i, f, dt);
  applyTyres(f, dt);
  applyUpright(f, dt);
  applyDragAndCap(dt);
  preventTunnelling(f, dt);
}

}  // namespace engine

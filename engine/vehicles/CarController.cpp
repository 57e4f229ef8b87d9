// The car controller: builds the driving model from the car's wheels, feeds it input, poses the wheel models.
#include "engine/vehicles/CarController.h"

#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/EngineNote.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"
#include "engine/vehicles/VehicleDriver.h"
#include "engine/vehicles/WheelCollider.h"

namespace engine {

using bullet::toBt;
using bullet::toGlm;

namespace {
// Drives a car by joining its scene fields, wheels and input to a CarPhysics model. start builds
// the model from the WheelCollider children and adds it to the physics world as an action;
// disabling takes it out again and enabling puts it back. Each fixedUpdate chooses one input and
// hands it to the model, and each update reads the wheel states back to place the wheel models.
// Until a build succeeds physics_ is null, so the queries fall back to the plain body or to zero.
// The wheel lists share one index, the order of the wheel children.
const char* const kSlotNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
}

CarController::CarController() = default;
// onDestroy does the same; this covers a controller that goes without that call.
CarController::~CarController() { poseWaitingModels(); }

float CarController::GetSpeed() const {
  return physics_ ? physics_->speedKmh() : (body_ ? glm::length(body_->velocity()) * kKmhPerMetrePerSecond : 0.0f);
}

// Moves only the cap. The force curve keeps the top speed the car started with, so acceleration
// well below the cap stays as it was. Before start it sets the field alone, which build then takes
// as that base.
void CarController::SetTopSpeed(float kmh) {
  topSpeed = std::max(0.0f, kmh);
  if (physics_) physics_->tuning().topSpeedKmh = topSpeed;
}

void CarController::SetEngineTorque(float torque) {
  engineTorque = std::max(0.0f, torque);
  if (physics_) physics_->tuning().engineTorque = engineTorque;
}

WheelCollider* CarController::wheelInSlot(int slot) const {
  if (slot < 0 || slot > 3) return nullptr;
  GameObject* o = gameObject().findChild(kSlotNames[slot]);
  return o ? o->getComponent<WheelCollider>() : nullptr;
}

std::array<GameObject*, 4> CarController::wheelColliderObjects() const {
  std::array<GameObject*, 4> out{};
  for (int i = 0; i < 4; ++i)
    if (WheelCollider* w = wheelInSlot(i)) out[i] = &w->gameObject();
  return out;
}

std::array<GameObject*, 4> CarController::wheelModelObjects() const {
  std::array<GameObject*, 4> out{};
  for (int i = 0; i < 4; ++i)
    if (WheelCollider* w = wheelInSlot(i)) out[i] = w->model.get();
  return out;
}

glm::vec3 CarController::velocity() const {
  // The model's velocity includes the gravity of the coming substep, which the body's stored
  // velocity lacks.
  if (physics_) return toGlm(physics_->velocity());
  return body_ ? body_->velocity() : glm::vec3(0.0f);
}

float CarController::forwardSpeed() const { return glm::dot(velocity(), transform().forward()); }
bool CarController::boosting() const { return physics_ && physics_->boosting(); }
float CarController::nitroReserve() const { return physics_ ? physics_->nitroReserve() : 0.0f; }
int CarController::groundedWheels() const { return physics_ ? physics_->groundedWheels() : 0; }

VehicleDriver* CarController::activeDriver() const {
  // Only the list of drivers is cached. Enabled state and priority are read on each call, since
  // they can change while the list stays the same.
  if (driversVersion_ != world().structureVersion()) {
    driversVersion_ = world().structureVersion();
    drivers_.clear();
    for (const auto& c : gameObject().components())
      if (auto* d = dynamic_cast<VehicleDriver*>(c.get())) drivers_.push_back(d);
  }
  VehicleDriver* best = nullptr;
  // On equal priority the driver that comes first among the components wins.
  for (VehicleDriver* d : drivers_)
    if (d->isActiveAndEnabled() && (!best || d->priority() > best->priority())) best = d;
  return best;
}

// --- Life -------------------------------------------------------------------------

void CarController::applyFieldsToTuning() {
  CarTuning& t = physics_->tuning();
  t.engineTorque = engineTorque;
  t.topSpeedKmh = topSpeed;
  // The model's drive force falls to 45% at this speed. With 220 here and the cap lowered to 110,
  // the curve still gives 72.5% at 110 km/h before the fade at the cap. The floor of 1 keeps the
  // divisor above zero.
  t.referenceSpeedKmh = std::max(baseTopSpeed_, 1.0f);
  t.maxSteerDegrees = maxSteerAngle;
  t.brakeDeceleration = brakeDeceleration;
  t.grip = grip;
  t.nitroAcceleration = nitroAcceleration;
  t.nitroCapacity = nitroCapacity;
}

bool CarController::build() {
  body_ = gameObject().getComponent<RigidBody>();
  if (!body_ || !body_->body()) {
    spdlog::error("CarController on {}: no RigidBody on the same object; the car cannot drive", gameObject().path());
    return false;
  }
  world_ = &PhysicsWorld::install(world());
  physics_ = std::make_unique<CarPhysics>(*body_->body(), world_->dynamics());
  // Wheels stand only on what the car's layer collides with (race ghosts stay ghosts).
  PhysicsWorld* pw = world_;
  const btRigidBody* self = body_->body();
  physics_->setRayFilter([pw, self](const btCollisionObject& o) { return pw->collidesForPairs(*self, o); });
  // Must come before applyFieldsToTuning, which reads it. configure runs after the fields so that
  // a vehicle kind has the last word, and the nitro is filled last because the capacity may have
  // changed by then.
  baseTopSpeed_ = topSpeed;
  applyFieldsToTuning();
  configure(physics_->tuning());
  physics_->refillNitro();

  wheels_.clear();
  for (const auto& child : gameObject().children())
    if (auto* w = child->getComponent<WheelCollider>()) wheels_.push_back(w);
  // The model measures hardpoints from the centre of mass, while hardpoints_ measures from the
  // object's origin for the visible wheels. With the centre of mass 0.3 m below the origin and a
  // wheel 0.1 m above it, the model gets 0.4 and hardpoints_ 0.1.
  const glm::vec3 com = transform().position() + transform().rotation() * body_->centerOfMass;
  const glm::quat inv = glm::inverse(transform().rotation());
  for (WheelCollider* w : wheels_) {
    WheelSetup s;
    s.hardpoint = toBt(inv * (w->transform().position() - com));
    // The model divides by the radius to spin the wheel, so it must not be zero.
    s.radius = std::max(w->radius, 0.01f);
    s.suspensionTravel = std::max(w->suspensionDistance, 0.01f);
    // A spring or damper of zero or less makes the model work one out from the car's mass.
    s.spring = w->spring;
    s.damper = w->damper;
    s.steered = w->steer;
    s.driven = w->motor;
    physics_->addWheel(s);
    hardpoints_.push_back(inv * (w->transform().position() - transform().position()));
    // The model's own turn at rest (a cylinder laid on its side), kept under the spin and steer.
    GameObject* model = w->model.get();
    modelRest_.push_back(model ? inv * model->transform().rotation() : glm::quat(1, 0, 0, 0));
  }
  // Sized once here, because poseWheelModels hands references to these elements to the transforms;
  // growing the vector later would move them.
  modelPoses_.resize(wheels_.size());
  for (size_t i = 0; i < wheels_.size(); ++i) {
    modelPoses_[i].car = this;
    modelPoses_[i].wheel = i;
  }
  // A car without wheels still counts as built.
  if (wheels_.empty()) spdlog::warn("CarController on {}: no WheelCollider children", gameObject().path());
  return true;
}

// Both start and onEnable come here; attached_ keeps the action from being added twice.
void CarController::attach() {
  if (attached_ || !physics_ || !world_) return;
  world_->addAction(physics_.get());
  attached_ = true;
}

void CarController::detach() {
  if (!attached_) return;
  // Asks the world afresh and accepts null, so this also works when the physics world has already
  // gone.
  if (auto* pw = PhysicsWorld::of(world())) pw->removeAction(physics_.get());
  attached_ = false;
}

void CarController::start() {
  if (!build()) {
    // A car that could not be built switches itself off, leaving physics_ null.
    setEnabled(false);
    return;
  }
  attach();
}

void CarController::onEnable() {
  // Before start there is no model yet, and start does the attaching itself.
  if (physics_) attach();
}

void CarController::onDisable() { detach(); }

void CarController::onDestroy() {
  // The physics world must let go of the action before physics_ is freed.
  detach();
  poseWaitingModels();
}

// --- Steps ------------------------------------------------------------------------

DriveInput CarController::playerInput() {
  // Uses unscaled time, so the one-second wait between lookups does not stretch when the game's
  // time is slowed.
  if (!buttons_ && world().time().unscaledTime >= nextButtonsLookup_) {
    // Looked up again now and then: the buttons may come with a scene loaded later.
    buttons_ = refTo(DrivingButtons::find(world()));
    nextButtonsLookup_ = world().time().unscaledTime + 1.0;
  }
  if (DrivingButtons* b = buttons_.get()) return b->read();
  return DrivingButtons::readFrom(world().input(), SteeringSettings::of(world()), 0.0f);
}

void CarController::fixedUpdate() {
  if (!physics_) return;
  // With driving off, or nobody to drive, this default input is still sent, so the last step's
  // pedals do not stay pressed. An active driver goes before the player.
  DriveInput in;
  if (drivingEnabled_) {
    if (VehicleDriver* d = activeDriver())
      in = d->drive(*this, world().time().fixedDeltaTime);
    else if (playerControlled)
      in = playerInput();
  }
  input_ = in;
  physics_->setInput(in);
  // Takes the top speed from the start, so a later SetTopSpeed does not alter the scale.
  gearBox_.update(forwardSpeed() * kKmhPerMetrePerSecond, std::max(baseTopSpeed_, 1.0f), in.throttle);
}

void CarController::update() {
  poseWheelModels();
  if (auto* note = world().service<EngineNote>()) note->feedRevs(gameObject(), gearBox_.revs());
}

void CarController::poseWheelModels() {
  if (!physics_) return;
  const auto& states = physics_->wheels();
  for (size_t i = 0; i < wheels_.size() && i < states.size() && i < modelPoses_.size(); ++i) {
    const WheelState& s = states[i];
    WheelCollider* w = wheels_[i];
    // Comes before the model check, so a wheel without a model still gets its state. The model's
    // steer angle is in radians; the wheel takes degrees.
    w->setState(s.grounded, s.suspensionLength, s.load, glm::degrees(s.steerAngle));
    GameObject* model = w->model.get();
    if (!model) continue;
    // A pose still waiting from the last update that nobody read is simply replaced.
    ModelPose& p = modelPoses_[i];
    p.suspensionLength = s.suspensionLength;
    p.steerAngle = s.steerAngle;
    p.spin = s.spin;
    if (model->parent() == &gameObject()) {
      // The usual layout: the models are the car's own children, so their local poses depend on
      // nothing but the wheel, and are made only when something reads them (a headless run
      // reads none of them, a drawn frame all).
      if (p.model.rawPointer() != model || !p.model) p.model = model->ref();
      model->transform().poseLater(p);
    } else {
      // A model parented elsewhere depends on where the car stands now, so it is placed in world
      // space at once.
      model->transform().setPositionAndRotation(transform().transformPoint(p.localPosition()),
                                                transform().rotation() * p.localRotation());
    }
  }
}

glm::vec3 CarController::ModelPose::localPosition() const {
  // The wheel hangs below its hardpoint by the current suspension length: a hardpoint at 0.5 with
  // 0.2 of suspension puts it at 0.3.
  return car->hardpoints_[wheel] - glm::vec3(0.0f, suspensionLength, 0.0f);
}

glm::quat CarController::ModelPose::localRotation() const {
  // Read from right to left: the rest rotation, then the spin about the axle, then the steer.
  // Swapping the last two would spin a steered wheel about the car's sideways axis instead of its
  // own axle.
  const glm::quat turn = glm::angleAxis(steerAngle, glm::vec3(0, 1, 0)) * glm::angleAxis(spin, glm::vec3(1, 0, 0));
  return turn * car->modelRest_[wheel];
}

void CarController::ModelPose::pose(Transform& t) {
  t.setLocalPosition(localPosition());
  t.setLocalRotation(localRotation());
}

void CarController::poseWaitingModels() {
  // The models' waiting poses point at this controller: they are made before it goes.
  for (ModelPose& p : modelPoses_)
    if (GameObject* model = p.model.get()) model->transform().poseNow();
}

}  // namespace engine

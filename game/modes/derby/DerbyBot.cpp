// Derby bot: the target, the charge, the back-off and the way out of a pin.
#include "game/modes/derby/DerbyBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/PlayerDerbyScript.h"
#include "game/modes/derby/aiDerbyScript.h"

namespace game {

namespace {
constexpr float kLead = 0.35f;       // seconds of the target's motion to aim ahead
constexpr float kStuckSpeed = 1.0f;  // m/s: slower than this with the throttle open is a pin
constexpr float kStuckTime = 1.2f;
constexpr float kRunUp = 12.0f;  // metres off the target before charging again
constexpr float kTooClose = 6.0f;
constexpr float kRamSpeed = 8.0f;  // m/s: a ram slower than about this does the target no harm
constexpr float kHazardClearance = 3.5f;
constexpr float kDetour = 14.0f;  // metres to the side of the target while going round
constexpr float kDetourTime = 2.5f;
constexpr float kMovingSpeed = 3.0f;   // m/s: a target slower than this is pinned, not rammed
constexpr float kUpsetTime = 1.5f;     // seconds on its side before the reset
constexpr float kHopelessTime = 6.0f;  // seconds without getting anywhere before the reset
}  // namespace

void DerbyBot::start() {
  manager_ = engine::refTo(world().findObjectOfType<DerbyModeIGM>());
  // The crushers stand where the arena put them: looked up once.
  for (engine::GameObject* o : world().findAllWithTag("destructor")) hazards_.push_back(o->ref());
}

engine::GameObject* DerbyBot::nearestPickup() const {
  const glm::vec3 p = transform().position();
  engine::GameObject* best = nullptr;
  float bestD = 1e30f;
  for (engine::GameObject* o : world().findAllWithTag("life")) {
    const float d = glm::distance(p, o->transform().position());
    if (o->activeInHierarchy() && d < bestD) best = o, bestD = d;
  }
  return best;
}

engine::GameObject* DerbyBot::nearestOpponent() const {
  DerbyModeIGM* m = manager_.get();
  if (!m) return nullptr;
  const glm::vec3 p = transform().position();
  engine::GameObject* best = nullptr;
  float bestD = 1e30f;
  for (const auto& ref : m->AICar) {
    engine::GameObject* car = ref.get();
    auto* s = car ? car->getComponent<aiDerbyScript>() : nullptr;
    if (!s || s->vehicleDestroyed) continue;
    // A car with nothing left goes at the next touch: worth a longer drive.
    const float d = glm::distance(p, car->transform().position()) * (s->Health <= 0 ? 0.4f : 1.0f);
    if (d < bestD) best = car, bestD = d;
  }
  return best;
}

engine::GameObject* DerbyBot::pickTarget() {
  auto* own = gameObject().getComponent<PlayerDerbyScript>();
  if (own && own->Health < repairBelow)
    if (engine::GameObject* pickup = nearestPickup()) return pickup;
  return nearestOpponent();
}

void DerbyBot::onCollisionEnter(const engine::Collision& c) {
  // Rammed home: back off for a moment, then come in again at speed.
  if (c.otherBody && c.otherBody->getComponent<aiDerbyScript>() && backOffTime > 0.0f) backOff_ = backOffTime;
}

glm::vec3 DerbyBot::avoidHazards(const glm::vec3& aim) const {
  // Crushers between the car and its target are passed on the side away from them.
  const glm::vec3 p = transform().position();
  glm::vec3 to = aim - p;
  to.y = 0.0f;
  const float len = glm::length(to);
  if (len < 1e-3f) return aim;
  const glm::vec3 dir = to / len, side(dir.z, 0.0f, -dir.x);
  glm::vec3 shifted = aim;
  for (const auto& ref : hazards_) {
    engine::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    const glm::vec3 d = o->transform().position() - p;
    const float along = glm::dot(d, dir);
    const float across = glm::dot(d, side);
    if (along < 0.0f || along > std::min(len, 18.0f) || std::abs(across) > kHazardClearance) continue;
    shifted -=
        side * (across >= 0.0f ? 1.0f : -1.0f) * (kHazardClearance - std::abs(across)) * (len / std::max(along, 1.0f));
  }
  return shifted;
}

bool DerbyBot::resetIfHelpless(engine::CarController& car, float step) {
  // On its side, on its roof, or going nowhere for long away from any target (pinning one is
  // work, not being stuck): the reset button, as a player would.
  const bool upset = transform().up().y < 0.4f;
  engine::GameObject* t = target_.get();
  const bool pinning = t && glm::distance(t->transform().position(), transform().position()) < kTooClose;
  const bool still = std::abs(car.forwardSpeed()) < kStuckSpeed && !pinning;
  helpless_ = upset || still ? helpless_ + step : 0.0f;
  if (helpless_ < (upset ? kUpsetTime : kHopelessTime)) return false;
  helpless_ = 0.0f;
  if (DerbyModeIGM* m = manager_.get()) m->ResetCar();
  if (auto* body = car.rigidBody()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  return true;
}

engine::DriveInput DerbyBot::drive(engine::CarController& car, double dt) {
  engine::DriveInput in;
  const float step = static_cast<float>(dt);
  if (resetIfHelpless(car, step)) return in;
  engine::GameObject* target = pickTarget();
  target_ = target ? target->ref() : engine::Ref<engine::GameObject>();
  if (!target) {
    in.brake = car.forwardSpeed() > 0.5f ? 1.0f : 0.0f;
    return in;
  }
  glm::vec3 aim = target->transform().position();
  if (auto* body = target->getComponent<engine::RigidBody>()) aim += body->velocity() * kLead;
  const float distance = glm::distance(transform().position(), target->transform().position());
  const bool opponent = target->getComponent<aiDerbyScript>() != nullptr;
  aim = avoidHazards(aim);
  if (detourFor_ > 0.0f) {
    // Round whatever blocked the straight line: aim off to one side for a moment.
    detourFor_ -= step;
    const glm::vec3 to = aim - transform().position();
    aim = transform().position() + to +
          glm::normalize(glm::vec3(to.z, 0.0f, -to.x) + glm::vec3(1e-4f)) * kDetour * detourSide_;
  }
  const glm::vec3 local = glm::inverse(transform().rotation()) * (aim - transform().position());
  const float angle = std::atan2(local.x, local.z);
  const float speed = car.GetSpeed() / engine::kKmhPerMetrePerSecond;
  const float lock = car.physics() ? car.physics()->steerLock(speed) : 0.6f;
  in.steer = std::clamp(angle / std::max(lock, 0.05f), -1.0f, 1.0f);
  if (backOff_ > 0.0f) {
    // Reverse for a run-up: until far enough off, or the time is up.
    backOff_ = distance > kRunUp ? 0.0f : backOff_ - step;
    in.brake = 1.0f;
    in.steer = -in.steer;
    return in;
  }
  // Too close and too slow to do harm: a touch now would only hurt us.
  // A car that stands still is pinned and pushed instead: each push of 3 s costs it too.
  auto* targetBody = target->getComponent<engine::RigidBody>();
  const bool moving = targetBody && glm::length(targetBody->velocity()) > kMovingSpeed;
  if (backOffTime > 0.0f && opponent && moving && distance < kTooClose && car.forwardSpeed() < kRamSpeed) {
    auto* s = target->getComponent<aiDerbyScript>();
    if (s && s->Health > 0) {
      backOff_ = backOffTime;
      return in;
    }
  }
  // A target behind: swing round without building up speed the wrong way.
  in.throttle = std::abs(angle) > 1.9f && speed > 8.0f ? 0.3f : 1.0f;
  const bool pinning = opponent && !moving && distance < kTooClose;
  stuckFor_ = std::abs(car.forwardSpeed()) < kStuckSpeed && !pinning ? stuckFor_ + step : 0.0f;
  if (stuckFor_ > kStuckTime) {
    stuckFor_ = 0.0f;
    backOff_ = 1.0f;
    detourFor_ = kDetourTime;
    detourSide_ = -detourSide_;
  }
  return in;
}

}  // namespace game

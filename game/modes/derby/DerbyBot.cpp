// Derby bot: the target, the way round the arena, the charge at speed, the run-up and the way out of a pin.
#include "game/modes/derby/DerbyBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"
#include "game/modes/derby/PlayerDerbyScript.h"
#include "game/modes/derby/aiDerbyScript.h"

namespace game {

namespace {
constexpr float kLead = 0.3f;        // seconds of the target's motion to aim ahead
constexpr float kStuckSpeed = 1.0f;  // m/s: slower than this with the throttle open is a pin
constexpr float kStuckTime = 1.5f;   // seconds without moving kStuckMove metres is a pin
constexpr float kStuckMove = 1.5f;
constexpr float kUnstickTime = 1.2f;   // seconds of reverse out of a pin
constexpr float kRunUp = 11.0f;        // metres off the target before charging again
constexpr float kTooClose = 7.0f;      // metres: nearer than this a charge must already be fast
constexpr float kRamSpeed = 8.0f;      // m/s of closing speed: a ram slower than about this does no harm
constexpr float kCloseRepair = 14.0f;  // metres: a pickup this near is taken when a little damaged
constexpr int kSomeDamage = 91;
constexpr float kRammedRest = 1.5f;       // seconds another car is preferred after a ram
constexpr float kReplan = 0.4f;           // seconds between route plans while the line is blocked
constexpr double kLookAgain = 0.25;       // seconds between two looks for the pickups
constexpr float kPassed = 2.5f;           // metres: a point of the route this near is passed
constexpr float kContactDistance = 3.5f;  // metres between two cars' centres when they touch
constexpr float kCharge = 3.5f;           // m/s² the car gains charging (about; less at speed)
constexpr int kRunUpDirections = 12;
constexpr float kRunUpDistance = 15.0f;  // metres off the target a run-up starts from
constexpr float kRunUpTime = 4.0f;       // seconds at most to get there
constexpr float kReverseRoom = 6.0f;     // metres behind to back off in
constexpr float kTightTurn = 7.5f;       // metres: a goal nearer than this off to the side is inside the turn
constexpr float kSwingTime = 2.0f;       // seconds of backing round at most...
constexpr float kSwingAtLeast = 0.8f;    // ...and at least
constexpr float kUpsetTime = 1.5f;       // seconds on its side before the reset
constexpr float kHopelessTime = 6.0f;    // seconds without getting anywhere before the reset
constexpr float kTurnSpeed = 7.0f;       // m/s: slow enough for a tight turn
constexpr float kBackingSpeed = 6.0f;    // m/s: no faster backwards
constexpr float kHeadway = 2.0f;         // metres nearer the target that count as getting somewhere
constexpr float kNoHeadwayTime = 7.0f;   // seconds without that before the reset

float flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void DerbyBot::start() { manager_ = engine::refTo(world().findObjectOfType<DerbyModeIGM>()); }

// The opponents' parts, found once: they are asked for many times a step.
void DerbyBot::meetRivals() {
  own_ = gameObject().getComponent<PlayerDerbyScript>();
  rivals_.clear();
  if (DerbyModeIGM* m = manager_.get())
    for (const auto& ref : m->AICar)
      if (engine::GameObject* car = ref.get())
        if (auto* script = car->getComponent<aiDerbyScript>())
          rivals_.push_back(
              {car->ref(), script, car->getComponent<engine::AIDriver>(), car->getComponent<engine::RigidBody>()});
}

const DerbyBot::Rival* DerbyBot::rivalOf(const engine::GameObject* o) const {
  if (!o) return nullptr;
  for (const Rival& r : rivals_)
    if (r.car.get() == o) return &r;
  return nullptr;
}

aiDerbyScript* DerbyBot::opponentOf(const engine::GameObject* o) const {
  const Rival* r = rivalOf(o);
  return r ? r->script : nullptr;
}

glm::vec3 DerbyBot::velocityOf(const engine::GameObject& o) const {
  const Rival* r = rivalOf(&o);
  return r && r->body ? r->body->velocity() : glm::vec3(0.0f);
}

void DerbyBot::buildMap() {
  mapped_ = true;
  meetRivals();
  DerbyModeIGM* m = manager_.get();
  LevelDataDerbyModeScript* level = m ? m->level() : nullptr;
  if (!level) return;
  const auto& spawn = level->spawnPoint;
  const float floorY =
      !spawn.empty() && spawn.front() ? spawn.front()->transform().position().y : transform().position().y;
  map_.build(level->gameObject(), floorY - 0.05f);
}

engine::GameObject* DerbyBot::nearestPickup(float& distance) {
  // The pickups come and go with the level controller: looked for again now and then, not every step.
  if (world().time().time >= pickupsLookedFor_ + kLookAgain) {
    pickupsLookedFor_ = world().time().time;
    pickups_.clear();
    for (engine::GameObject* o : world().findAllWithTag("life")) pickups_.push_back(o->ref());
  }
  const glm::vec3 p = transform().position();
  engine::GameObject* best = nullptr;
  distance = 1e30f;
  for (const auto& ref : pickups_) {
    engine::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    const float d = flat(p, o->transform().position());
    if (d < distance) best = o, distance = d;
  }
  return best;
}

// Lower is better: the distance, shortened for a car that comes at us (met head on it pays for its
// own ram) and for one that goes at the next touch, lengthened for the one just rammed.
float DerbyBot::opponentScore(const Rival& rival) const {
  const engine::GameObject& car = *rival.car.get();
  const glm::vec3 p = transform().position(), q = car.transform().position();
  float score = flat(p, q);
  if (!map_.clearLine(p, q)) score *= 1.6f;
  if (rival.driver && rival.driver->getAIMode() == engine::AIMode::ChaseTarget) score *= 0.7f;
  if (rival.script->Health <= 0) score *= 0.5f;
  if (lastRammed_.get() == &car && world().time().time - rammedAt_ < kRammedRest) score += 40.0f;
  return score;
}

engine::GameObject* DerbyBot::bestOpponent() const {
  engine::GameObject* best = nullptr;
  float bestScore = 1e30f;
  engine::GameObject* current = target_.get();
  for (const Rival& rival : rivals_) {
    engine::GameObject* car = rival.car.get();
    if (!car || rival.script->vehicleDestroyed) continue;
    // A little loyalty to the car already aimed at, so that two at a like distance do not make it dither.
    const float score = opponentScore(rival) * (car == current ? 0.8f : 1.0f);
    if (score < bestScore) best = car, bestScore = score;
  }
  return best;
}

engine::GameObject* DerbyBot::pickTarget() {
  const PlayerDerbyScript* own = own_;
  if (own && own->Health < kSomeDamage) {
    float d = 0.0f;
    engine::GameObject* pickup = nearestPickup(d);
    if (pickup && (own->Health < repairBelow || d < kCloseRepair)) return pickup;
  }
  return bestOpponent();
}

void DerbyBot::onCollisionEnter(const engine::Collision& c) {
  // Rammed home at speed: another car for a moment, or back off and come in again at speed.
  if (!ramming_ || !rivalOf(c.otherBody)) return;
  lastRammed_ = c.otherBody->ref();
  rammedAt_ = world().time().time;
  rammed_ = true;
}

bool DerbyBot::resetIfHelpless(engine::CarController& car, float step) {
  // On its side, on its roof, or going nowhere for long away from any target (pinning one is
  // work, not being stuck): the reset button, as a player would.
  const bool upset = transform().up().y < 0.4f;
  engine::GameObject* t = target_.get();
  const bool pinning = t && flat(t->transform().position(), transform().position()) < kTooClose;
  const bool still = std::abs(car.forwardSpeed()) < kStuckSpeed && !pinning;
  helpless_ = upset || still ? helpless_ + step : 0.0f;
  if (helpless_ < (upset ? kUpsetTime : kHopelessTime) && !gettingNowhere(step)) return false;
  helpless_ = 0.0f;
  if (DerbyModeIGM* m = manager_.get()) m->ResetCar();
  if (auto* body = car.rigidBody()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  route_.clear();
  headwayFor_ = 0.0f;
  return true;
}

// Seconds on end without coming nearer the target: caught in a nook (a ramp's side beside a
// crusher) and turning to and fro. Working on a target close by, or a ram, is headway.
bool DerbyBot::gettingNowhere(float step) {
  engine::GameObject* t = target_.get();
  if (!t) return false;
  const float d = flat(t->transform().position(), transform().position());
  if (t != headwayTarget_.get() || d < nearest_ - kHeadway || d < kTooClose || rammed_) {
    headwayTarget_ = t->ref();
    nearest_ = d;
    headwayFor_ = 0.0f;
  }
  headwayFor_ += step;
  return headwayFor_ > kNoHeadwayTime;
}

// The point to steer for on the way to the goal: the goal itself in a straight line, else the
// next turning point of a route round what is in the way.
glm::vec3 DerbyBot::wayTo(const glm::vec3& goal, float step) {
  const glm::vec3 p = transform().position();
  replanIn_ -= step;
  if (map_.clearLine(p, goal)) {
    route_.clear();
    return goal;
  }
  if (route_.empty() || replanIn_ <= 0.0f || flat(routeGoal_, goal) > 3.0f) {
    route_ = map_.route(p, goal);
    routeGoal_ = goal;
    replanIn_ = kReplan;
  }
  while (route_.size() > 1 && (flat(p, route_.front()) < kPassed || map_.clearLine(p, route_[1])))
    route_.erase(route_.begin());
  return route_.empty() ? goal : route_.front();
}

void DerbyBot::steerAt(engine::CarController& car, const glm::vec3& aim, engine::DriveInput& in) const {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (aim - transform().position());
  const float angle = std::atan2(local.x, local.z);
  const float speed = car.GetSpeed() / engine::kKmhPerMetrePerSecond;
  const float lock = car.physics() ? car.physics()->steerLock(speed) : 0.6f;
  in.steer = std::clamp(angle / std::max(lock, 0.05f), -1.0f, 1.0f);
  // A goal off to the side: slow enough to turn tightly, full speed once the nose points at it.
  // The nearer the goal, the slower: a goal inside the turning circle is otherwise circled for ever.
  const float turnSpeed = std::clamp(0.8f * glm::length(glm::vec2(local.x, local.z)), 3.0f, kTurnSpeed);
  const float wanted = std::clamp(turnSpeed + (1.6f - std::abs(angle)) * 12.0f, turnSpeed, 40.0f);
  const float fwd = car.forwardSpeed();
  in.throttle = fwd < wanted ? 1.0f : 0.0f;
  in.brake = fwd > wanted + 1.5f ? std::clamp((fwd - wanted) * 0.3f, 0.0f, 1.0f) : 0.0f;
}

float DerbyBot::closingSpeed(engine::CarController& car, const engine::GameObject& target) const {
  glm::vec3 dir = target.transform().position() - transform().position();
  dir.y = 0.0f;
  const float d = glm::length(dir);
  if (d < 1e-3f || !car.rigidBody()) return 0.0f;
  return glm::dot(car.rigidBody()->velocity() - velocityOf(target), dir / d);
}

// Whether, charging on from here, we meet the target fast enough to hurt it.
bool DerbyBot::ramWillHurt(engine::CarController& car, const engine::GameObject& target) const {
  const float d = flat(target.transform().position(), transform().position());
  const float closing = closingSpeed(car, target);
  const float room = std::max(0.0f, d - kContactDistance);
  const float atContact = std::sqrt(std::max(0.0f, closing * std::abs(closing) + 2.0f * kCharge * room));
  return atContact >= kRamSpeed;
}

// A run-up: a point well off the target from where a straight charge at it is open, preferably
// one we get to without turning much and away from the other cars.
bool DerbyBot::startRunUp(const engine::GameObject& target) {
  const glm::vec3 p = transform().position(), q = target.transform().position(), fwd = transform().forward();
  float best = 1e30f;
  for (int k = 0; k < kRunUpDirections; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kRunUpDirections);
    const glm::vec3 point = q + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * kRunUpDistance;
    if (!map_.open(point) || !map_.clearLine(point, q)) continue;
    glm::vec3 to = point - p;
    to.y = 0.0f;
    const float travel = glm::length(to);
    const float turn = std::acos(std::clamp(
        glm::dot(to / std::max(travel, 1e-3f), glm::normalize(glm::vec3(fwd.x, 0.0f, fwd.z) + glm::vec3(1e-6f))), -1.0f,
        1.0f));
    float score = travel + turn * 6.0f + (map_.clearLine(p, point) ? 0.0f : 10.0f);
    if (DerbyModeIGM* m = manager_.get())
      for (const auto& ref : m->AICar)
        if (engine::GameObject* other = ref.get();
            other && other != &target && flat(other->transform().position(), point) < 8.0f)
          score += 10.0f;
    if (score < best) best = score, runUp_ = point;
  }
  if (best >= 1e30f) return false;
  runUpFor_ = kRunUpTime;
  return true;
}

// Room behind to back off in a straight line for the next charge.
bool DerbyBot::reverseRoom() const {
  const glm::vec3 p = transform().position();
  return map_.clearLine(p, p - transform().forward() * kReverseRoom);
}

bool DerbyBot::runningUp(engine::CarController& car, const engine::GameObject& target, float step,
                         engine::DriveInput& in) {
  if (runUpFor_ <= 0.0f) return false;
  runUpFor_ -= step;
  const glm::vec3 p = transform().position(), q = target.transform().position();
  const glm::vec3 local = glm::inverse(transform().rotation()) * (q - p);
  const bool facing = std::abs(std::atan2(local.x, local.z)) < 0.5f;
  if (flat(p, runUp_) < kPassed || (flat(p, q) > kRunUp && facing)) {
    runUpFor_ = 0.0f;
    return false;
  }
  steerAt(car, wayTo(runUp_, step), in);
  return true;
}

// A goal close by and well off to the side lies inside the turning circle: back up with the
// wheels the other way, so that the nose comes round to it, then go on forwards.
bool DerbyBot::swingingRound(engine::CarController& car, const glm::vec3& goal, float step, engine::DriveInput& in) {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (goal - transform().position());
  const float angle = std::atan2(local.x, local.z);
  const float d = glm::length(glm::vec2(local.x, local.z));
  const glm::vec3 p = transform().position();
  const bool roomBehind = !map_.solid(p - transform().forward() * 3.5f);
  if (swing_ <= 0.0f && d < kTightTurn && std::abs(angle) > 1.2f && roomBehind) swing_ = kSwingTime;
  if (swing_ <= 0.0f) return false;
  swing_ -= step;
  const bool committed = swing_ > kSwingTime - kSwingAtLeast;
  if ((!committed && (std::abs(angle) < 0.45f || d > kTightTurn + 2.0f)) || !roomBehind) {
    swing_ = 0.0f;
    return false;
  }
  in.steer = angle > 0.0f ? -1.0f : 1.0f;
  in.throttle = 0.0f;
  in.brake = car.forwardSpeed() > -kBackingSpeed * 0.6f ? 1.0f : 0.0f;
  return true;
}

bool DerbyBot::backingOff(engine::CarController& car, float step, engine::DriveInput& in) {
  if (backOff_ <= 0.0f) return false;
  engine::GameObject* t = target_.get();
  const float distance = t ? flat(t->transform().position(), transform().position()) : 1e30f;
  // Reverse out: until far enough off, the time is up, or a wall is behind.
  const float reverse = std::max(0.0f, -car.forwardSpeed());
  const glm::vec3 behind = transform().position() - transform().forward() * (3.5f + reverse * 0.8f);
  const bool farEnough = runUpBack_ && distance > kRunUp;
  backOff_ = farEnough || map_.solid(behind) ? 0.0f : backOff_ - step;
  const float brake = reverse < kBackingSpeed ? 1.0f : 0.0f;
  if (t) {
    steerAt(car, t->transform().position(), in);
    in.steer = -in.steer;  // backing, the tail swings the other way: the nose comes round to the target
  }
  in.brake = brake;
  in.throttle = 0.0f;
  return true;
}

// Going nowhere (against a wall, a ramp's side or a heap of cars) for a moment: back out of it.
void DerbyBot::watchForPins(float step) {
  const glm::vec3 p = transform().position();
  stuckFor_ += step;
  if (flat(p, anchor_) > kStuckMove) {
    anchor_ = p;
    stuckFor_ = 0.0f;
  }
  if (stuckFor_ <= kStuckTime) return;
  anchor_ = p;
  stuckFor_ = 0.0f;
  backOff_ = kUnstickTime;
  runUpBack_ = false;
  runUpFor_ = 0.0f;
  swing_ = 0.0f;
  route_.clear();
}

engine::DriveInput DerbyBot::drive(engine::CarController& car, double dt) {
  engine::DriveInput in;
  const float step = static_cast<float>(dt);
  if (!mapped_) buildMap();
  if (resetIfHelpless(car, step)) return in;
  engine::GameObject* target = pickTarget();
  if (target != target_.get()) runUpFor_ = 0.0f;
  target_ = target ? target->ref() : engine::Ref<engine::GameObject>();
  if (!target) {
    in.brake = car.forwardSpeed() > 0.5f ? 1.0f : 0.0f;
    return in;
  }
  if (backingOff(car, step, in)) return in;
  aiDerbyScript* opponent = opponentOf(target);
  const bool rammed = rammed_;
  rammed_ = false;
  if (opponent && opponent->Health > 0 && runUpFor_ <= 0.0f) {
    // Just rammed it, or too close to hurt it: off for a run-up (or back, where there is no room).
    const bool close = flat(target->transform().position(), transform().position()) < kRunUp;
    if ((rammed && target == lastRammed_.get()) || (close && !ramWillHurt(car, *target)))
      if (reverseRoom() || !startRunUp(*target)) backOff_ = backOffTime, runUpBack_ = true;
  }
  ramming_ = false;
  if (opponent && runningUp(car, *target, step, in)) {
    watchForPins(step);
    return in;
  }
  const glm::vec3 q = target->transform().position();
  const glm::vec3 aim = q + (opponent ? velocityOf(*target) * kLead : glm::vec3(0.0f));
  const glm::vec3 way = wayTo(aim, step);
  // Backing round is for what stays where it is (a pickup, a corner of the route); a car off to
  // the side is backed off from for a run-up instead.
  if ((!opponent || !route_.empty()) && swingingRound(car, way, step, in)) return in;
  steerAt(car, way, in);
  // A car with no health left goes at the next touch, at any speed: no run-up for it.
  ramming_ = opponent && opponent->Health > 0;
  watchForPins(step);
  return in;
}

}  // namespace game

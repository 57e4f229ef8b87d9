// AI driving: steering for the waypoint or the chase target, speed for the corner ahead, stuck recovery, boosts.
#include "engine/vehicles/AIDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/vehicles/CarController.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kBrakeForPlanning = 4.5f;  // m/s² the driver assumes it can brake with
}  // namespace

void AIDriver::SetAIRoute(GameObject* container) {
  route = refTo(container);
  waypoints_.clear();
  points_.clear();
  current_ = 0;
  passed_ = 0;
  if (!container) return;
  for (const auto& child : container->children()) {
    waypoints_.push_back(child->ref());
    points_.push_back(child->transform().position());
  }
  planCorners();
  current_ = nearestAhead();
}

// Each waypoint's corner as an arc over its shorter leg (at most 30 m): the speed that holds it.
void AIDriver::planCorners() {
  const size_t n = points_.size();
  holdSpeeds_.assign(n, 1e9f);
  legs_.assign(n, 0.0f);
  for (size_t k = 0; k < n; ++k) {
    glm::vec3 in = points_[k] - points_[(k + n - 1) % n], out = points_[(k + 1) % n] - points_[k];
    legs_[k] = glm::length(out);
    in.y = out.y = 0.0f;
    const float lenIn = glm::length(in), lenOut = glm::length(out);
    if (n < 3 || lenIn < 1e-3f || lenOut < 1e-3f) continue;
    const float turn = std::acos(std::clamp(glm::dot(in / lenIn, out / lenOut), -1.0f, 1.0f));
    const float radius = std::max(4.0f, std::min({lenIn, lenOut, 30.0f}) / std::max(turn, 1e-3f));
    holdSpeeds_[k] = std::sqrt(0.55f * 1.9f * kGravity * radius);
  }
}

// A car put down somewhere along its route starts with the closest waypoint in front of it,
// not with a first waypoint that may lie behind it.
int AIDriver::nearestAhead() const {
  const glm::vec3 p = transform().position(), f = transform().forward();
  int best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < points_.size(); ++i) {
    const glm::vec3 d = points_[i] - p;
    const float dist = glm::length(d);
    if (glm::dot(d, f) <= 0.0f || dist <= waypointPassRadius || dist >= bestD) continue;
    bestD = dist;
    best = static_cast<int>(i);
  }
  return best;
}

void AIDriver::setCurrentWaypointIndex(int i) {
  if (waypoints_.empty()) return;
  const int n = static_cast<int>(waypoints_.size());
  current_ = ((i % n) + n) % n;
}

GameObject* AIDriver::currentWaypoint() const {
  if (waypoints_.empty()) return nullptr;
  return waypoints_[static_cast<size_t>(current_)].get();
}

void AIDriver::start() {
  stuck_.setDerby(derbyMode);
  if (route && waypoints_.empty()) SetAIRoute(route.get());
  if (GameObject* flame = nitroFlame.get(); flame && !boosting()) flame->setActive(false);
}

void AIDriver::startBoost() {
  boostLeft_ = kBoostSeconds;
  if (auto* car = gameObject().getComponent<CarController>()) car->SetEngineTorque(7000.0f);
  if (GameObject* flame = nitroFlame.get()) flame->setActive(true);
}

void AIDriver::endBoost() {
  boostLeft_ = 0.0f;
  if (auto* car = gameObject().getComponent<CarController>()) {
    car->SetTopSpeed(220.0f);
    car->SetEngineTorque(6000.0f);
  }
  if (GameObject* flame = nitroFlame.get()) flame->setActive(false);
}

void AIDriver::fixedUpdate() {
  // Counted in physics steps, so a boost lasts 4 s of game time to the step.
  if (boostLeft_ <= 0.0f) return;
  boostLeft_ -= static_cast<float>(world().time().fixedDeltaTime);
  if (boostLeft_ <= 1e-5f) endBoost();
}

void AIDriver::onTriggerEnter(const Collision& c) {
  if (c.other && c.other->name() == "Booster") startBoost();
}

// The point to steer for on the route, advancing past waypoints within the pass radius, and the
// speed the coming corners allow (m/s).
bool AIDriver::aimPoint(const glm::vec3& position, glm::vec3& aim, float& cornerSpeed) {
  cornerSpeed = 1e9f;
  const int n = static_cast<int>(waypoints_.size());
  if (n == 0) return false;
  float toAim = -1.0f;  // the distance to the waypoint aimed at, once measured
  for (int guard = 0; guard < n; ++guard) {
    const float d = glm::distance(position, points_[static_cast<size_t>(current_)]);
    if (d > waypointPassRadius) {
      toAim = d;
      break;
    }
    current_ = (current_ + 1) % n;
    ++passed_;
  }
  aim = points_[static_cast<size_t>(current_)];
  if (n < 2) return true;
  if (toAim < 0.0f) toAim = glm::distance(position, aim);
  const glm::vec3 nextPos = points_[static_cast<size_t>((current_ + 1) % n)];
  // The corners ahead within braking reach: slow enough now to hold the tightest once there.
  // The slowest of the speeds is the root of the least of their squares: one root for all.
  float along = toAim;
  float leastSquare = std::numeric_limits<float>::infinity();
  for (int k = 0; k < std::min(n, 12) && along < 300.0f; ++k) {
    const size_t i = static_cast<size_t>((current_ + k) % n);
    if (holdSpeeds_[i] < 1e8f)
      leastSquare = std::min(leastSquare, holdSpeeds_[i] * holdSpeeds_[i] + 2.0f * kBrakeForPlanning * along);
    along += legs_[i];
  }
  if (leastSquare < std::numeric_limits<float>::infinity()) cornerSpeed = std::min(cornerSpeed, std::sqrt(leastSquare));
  // Close to the waypoint, start turning towards the next one.
  const float lenIn = toAim;
  const float blend = std::clamp(1.0f - (lenIn - waypointPassRadius) / (2.0f * waypointPassRadius), 0.0f, 0.5f);
  aim = glm::mix(aim, nextPos, blend);
  return true;
}

DriveInput AIDriver::drive(CarController& car, double dt) {
  DriveInput in;
  const glm::vec3 position = transform().position();
  const float speedKmh = car.GetSpeed();
  const float speed = speedKmh / kKmhPerMetrePerSecond;
  const float forward = car.forwardSpeed();
  const bool reverse = stuck_.update(static_cast<float>(dt), speedKmh, forward, true);

  if (mode == AIMode::ChaseTarget && !chaseTarget) mode = AIMode::FollowWaypoints;
  glm::vec3 aim;
  float cornerSpeed = 1e9f;
  bool haveAim = false;
  if (mode == AIMode::ChaseTarget) {
    aim = chaseTarget->transform().position();
    haveAim = true;
  } else {
    haveAim = aimPoint(position, aim, cornerSpeed);
  }
  if (!haveAim) return in;

  const glm::vec3 local = glm::inverse(transform().rotation()) * (aim - position);
  const float angle = std::atan2(local.x, local.z);
  const float lock = car.physics() ? car.physics()->steerLock(speed) : 0.6f;
  in.steer = std::clamp(angle / std::max(lock, 0.05f), -1.0f, 1.0f);

  float limitKmh = car.GetTopSpeed();
  if (aiTopSpeed > 0.0f && !boosting()) limitKmh = std::min(limitKmh, aiTopSpeed);
  float target = limitKmh / kKmhPerMetrePerSecond;
  target = std::min(target, cornerSpeed);
  if (std::abs(angle) > 1.6f) target = std::min(target, 8.0f);  // target behind: turn round slowly
  const float error = target - speed;
  in.throttle = std::clamp(0.25f + error * 0.3f, 0.0f, 1.0f);
  if (error < -2.0f && forward > 1.0f) {
    in.throttle = 0.0f;
    in.brake = std::clamp(-error * 0.3f, 0.0f, 1.0f);
  }
  if (boosting()) in.nitro = 2.5f;
  if (reverse) {
    in.throttle = 0.0f;
    in.brake = 1.0f;
    in.steer = -in.steer;
    in.nitro = 0.0f;
  }
  return in;
}

}  // namespace engine

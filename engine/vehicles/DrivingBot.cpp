// The driving bot's steering, speed plan and recovery.
#include "engine/vehicles/DrivingBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/SolidRaycaster.h"

namespace engine {

namespace {
constexpr float kPlanningBrake = 7.0f;  // m/s²: well inside what the brakes give, so the plan holds

void collectPoints(const GameObject& node, std::vector<glm::vec3>& out) {
  for (const auto& child : node.children()) {
    if (!child->activeSelf()) continue;
    out.push_back(child->transform().position());
    collectPoints(*child, out);
  }
}
}  // namespace

void DrivingBot::setPath(std::vector<glm::vec3> points) {
  path_.setPoints(std::move(points));
  segment_ = 0;
  progress_ = 0.0f;
  reachedGoal_ = false;
}

void DrivingBot::setPathFrom(GameObject* root) {
  pathRoot = refTo(root);
  std::vector<glm::vec3> pts;
  if (root) collectPoints(*root, pts);
  setPath(std::move(pts));
}

void DrivingBot::start() {
  if (pathRoot && path_.empty()) setPathFrom(pathRoot.get());
}

void DrivingBot::planIfNeeded(CarController& car) {
  if (path_.planned() || path_.empty()) return;
  PhysicsWorld* pw = PhysicsWorld::of(world());
  if (!pw) return;
  pw->syncTransforms();
  const btCollisionWorld& cw = pw->dynamics();
  const btCollisionObject* self = car.rigidBody() ? car.rigidBody()->body() : nullptr;
  // The points lie a metre apart along the path: a few neighbours at a time share one look at
  // the broadphase and at each mesh's tree.
  auto survey = [&](const std::vector<glm::vec3>& tops, float depth, std::vector<std::optional<float>>& heights) {
    constexpr size_t kBatch = 8;
    SolidRaycaster::Ray rays[kBatch];
    RayHit hits[kBatch];
    for (size_t first = 0; first < tops.size(); first += kBatch) {
      const size_t n = std::min(kBatch, tops.size() - first);
      for (size_t i = 0; i < n; ++i)
        rays[i] = {bullet::toBt(tops[first + i]), bullet::toBt(tops[first + i] - glm::vec3(0, depth, 0))};
      SolidRaycaster::castNear(cw, rays, hits, static_cast<int>(n), self, nullptr, true);
      for (size_t i = 0; i < n; ++i)
        heights[first + i] = hits[i].hit ? std::optional<float>(hits[i].point.y()) : std::nullopt;
    }
  };
  const float grip = car.grip * 9.81f * 0.6f;
  const float cruise =
      (cruiseSpeed > 0.0f ? std::min(cruiseSpeed, car.GetTopSpeed()) : car.GetTopSpeed()) / kKmhPerMetrePerSecond;
  path_.plan(survey, grip, cruise);
  // Start from wherever along the path the car stands.
  progress_ = path_.project(transform().position(), segment_, true);
}

void DrivingBot::track(const glm::vec3& position) {
  progress_ = path_.project(position, segment_, false);
  // Put back somewhere else (a respawn), the bot finds its place on the whole path again.
  if (glm::distance(path_.at(progress_), position) > 15.0f) progress_ = path_.project(position, segment_, true);
  // Measured along the path: on a lapped circuit the goal is also where the car starts.
  if (progress_ >= path_.length() - goalRadius) reachedGoal_ = true;
}

float DrivingBot::steerFor(CarController& car, const glm::vec3& position, float speed) const {
  const float lookAhead = std::clamp(0.45f * speed + 5.0f, 6.0f, 35.0f);
  const glm::vec3 aim = path_.at(progress_ + lookAhead);
  const glm::vec3 local = glm::inverse(transform().rotation()) * (aim - position);
  const float dist = std::max(std::sqrt(local.x * local.x + local.z * local.z), 1.0f);
  const float alpha = std::atan2(local.x, local.z);
  // Pure pursuit: the arc through the aim point, turned into a wheel angle and then into the
  // share of the current lock.
  const float curvature = 2.0f * std::sin(alpha) / dist;
  CarPhysics* phys = car.physics();
  const float wheelbase = phys ? phys->wheelbase() : 2.7f;
  const float lock = phys ? phys->steerLock(speed) : 0.5f;
  const float wheel = std::atan(curvature * wheelbase);
  float steer = wheel / std::max(lock, 0.02f);
  if (std::abs(alpha) > 1.5f) steer = alpha > 0.0f ? 1.0f : -1.0f;  // aim behind: full lock round
  return std::clamp(steer, -1.0f, 1.0f);
}

DriveInput DrivingBot::drive(CarController& car, double dt) {
  DriveInput in;
  if (path_.empty()) return in;
  planIfNeeded(car);
  const glm::vec3 position = transform().position();
  track(position);
  const float speed = car.GetSpeed() / kKmhPerMetrePerSecond;
  const float fwd = car.forwardSpeed();
  const float step = static_cast<float>(dt);

  if (reachedGoal_) {
    if (fwd > 0.5f) in.brake = 1.0f;
    return in;
  }
  const bool airborne = car.groundedWheels() == 0;
  in.steer = airborne ? 0.0f : steerFor(car, position, speed);

  float cruise = car.GetTopSpeed() / kKmhPerMetrePerSecond;
  if (cruiseSpeed > 0.0f) cruise = std::min(cruise, cruiseSpeed / kKmhPerMetrePerSecond);
  const float target = std::min(cruise, path_.speedLimit(progress_, kPlanningBrake));
  const float error = target - fwd;
  if (error >= -0.5f || airborne) {
    in.throttle = std::clamp(0.2f + 0.5f * error, 0.0f, 1.0f);
  } else if (fwd > 1.0f) {
    in.brake = std::clamp(-0.3f * error, 0.0f, 1.0f);
  }

  // Pinned against something: back off for a moment with the wheel the other way.
  if (reverseFor_ > 0.0f) {
    reverseFor_ -= step;
    in.throttle = 0.0f;
    in.brake = 1.0f;
    in.steer = -in.steer;
    return in;
  }
  stuckFor_ = (in.throttle > 0.5f && std::abs(fwd) < 0.5f && !airborne) ? stuckFor_ + step : 0.0f;
  if (stuckFor_ > 1.5f) {
    stuckFor_ = 0.0f;
    reverseFor_ = 1.2f;
  }
  return in;
}

}  // namespace engine

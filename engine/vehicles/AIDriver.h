// The AI waypoint driver of computer cars: follows a route or chases a target, recovers when stuck, boosts on boosters.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/vehicles/StuckRule.h"
#include "engine/vehicles/VehicleDriver.h"

namespace engine {

class GameObject;

enum class AIMode { FollowWaypoints = 0, ChaseTarget = 1 };

// Sits next to a CarController. A route is a container object whose children, in order, are
// the waypoints; the driver loops round them, taking the next one once it is within the pass
// radius. Their positions are taken when the route is set (set it again after moving them); the
// driver starts with the nearest waypoint ahead of the car. A trigger volume named "Booster" gives 4 s of nitro: torque
// 7000 and the flame object shown; then top speed 220, torque 6000 and the flame hidden.
class AIDriver : public VehicleDriver {
 public:
  static constexpr float kBoostSeconds = 4.0f;

  Ref<GameObject> route;
  AIMode mode = AIMode::FollowWaypoints;
  Ref<GameObject> chaseTarget;
  float aiTopSpeed = 0.0f;  // km/h; 0 keeps to the car's own top speed
  float waypointPassRadius = 8.0f;
  bool derbyMode = false;
  Ref<GameObject> nitroFlame;  // the car's nitro flame, shown while boosting

  // --- The game's operations ---
  void SetAIRoute(GameObject* container);
  void SetAIMode(AIMode m) { mode = m; }
  void SetAIMode(int m) { mode = m == 1 ? AIMode::ChaseTarget : AIMode::FollowWaypoints; }
  AIMode getAIMode() const { return mode; }
  void SetChaseTarget(GameObject* t) { chaseTarget = refTo(t); }
  void SetAITopSpeed(float kmh) { aiTopSpeed = kmh; }
  void SetWaypointPassRadius(float r) { waypointPassRadius = r; }
  void SetDerbyMode(bool on) {
    derbyMode = on;
    stuck_.setDerby(on);
  }

  const std::vector<Ref<GameObject>>& waypoints() const { return waypoints_; }
  int currentWaypointIndex() const { return current_; }
  void setCurrentWaypointIndex(int i);
  // The waypoint being driven to (its pose is where a fallen car is put back), or null.
  GameObject* currentWaypoint() const;
  // Waypoints passed since the route was set, for lap counting.
  int waypointsPassed() const { return passed_; }
  const StuckRule& stuckRule() const { return stuck_; }
  bool boosting() const { return boostLeft_ > 0.0f; }
  float boostTimeLeft() const { return boostLeft_; }
  void startBoost();

  DriveInput drive(CarController& car, double dt) override;
  int priority() const override { return 1; }
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(const Collision& c) override;

 private:
  void endBoost();
  int nearestAhead() const;
  void planCorners();
  bool aimPoint(const glm::vec3& position, glm::vec3& aim, float& cornerSpeed);
  std::vector<Ref<GameObject>> waypoints_;
  std::vector<glm::vec3> points_;  // their positions when the route was set (routes stand still)
  std::vector<float> holdSpeeds_;  // per waypoint: the speed its corner allows, m/s
  std::vector<float> legs_;        // per waypoint: the distance on to the next
  int current_ = 0;
  int passed_ = 0;
  StuckRule stuck_;
  float boostLeft_ = 0.0f;
};

}  // namespace engine

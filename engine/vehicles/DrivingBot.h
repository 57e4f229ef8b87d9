// The driving bot: steers the player's vehicle along a list of path points to the goal at the end.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/vehicles/BotPath.h"
#include "engine/vehicles/VehicleDriver.h"

namespace engine {

class GameObject;

// Drives by pure pursuit along the path and plans its speed: slow enough for each corner, and at
// each gap in the road the launch speed that lands the car on the far side (found by sampling
// the road under the path the first time it drives). It wins over an AI driver on the same car.
// Used by the script's "autopilot on", by scenario tests and by the headless runs.
class DrivingBot : public VehicleDriver {
 public:
  Ref<GameObject> pathRoot;  // its active descendants, depth first, are the path points
  float cruiseSpeed = 0.0f;  // km/h; 0: the car's top speed
  float goalRadius = 5.0f;

  void setPath(std::vector<glm::vec3> points);
  // The active descendants of root in depth-first order (root itself excluded).
  void setPathFrom(GameObject* root);
  const BotPath& path() const { return path_; }
  bool reachedGoal() const { return reachedGoal_; }
  float progress() const { return progress_; }

  DriveInput drive(CarController& car, double dt) override;
  int priority() const override { return 2; }
  void start() override;

 private:
  void planIfNeeded(CarController& car);
  void track(const glm::vec3& position);
  float steerFor(CarController& car, const glm::vec3& position, float speed) const;

  BotPath path_;
  int segment_ = 0;
  float progress_ = 0.0f;
  bool reachedGoal_ = false;
  float stuckFor_ = 0.0f;
  float reverseFor_ = 0.0f;
};

}  // namespace engine

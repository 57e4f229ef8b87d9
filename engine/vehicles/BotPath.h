// The driving bot's route: a polyline with distances, corner speeds and the jumps found along it.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace engine {

class BotPath {
 public:
  struct Jump {
    float lipAt = 0.0f;   // distance along the path where the road ends
    float landAt = 0.0f;  // where it starts again
    float speed = 0.0f;   // launch speed that lands the car well onto the far side, m/s
  };
  // The road height under a point: cast down from `top` for `depth`; empty when there is none.
  using GroundProbe = std::function<std::optional<float>(const glm::vec3& top, float depth)>;
  // The same for many points at once: `heights` gets one entry for each of `tops`.
  using GroundSurvey =
      std::function<void(const std::vector<glm::vec3>& tops, float depth, std::vector<std::optional<float>>& heights)>;

  void setPoints(std::vector<glm::vec3> points);
  const std::vector<glm::vec3>& points() const { return points_; }
  bool empty() const { return points_.size() < 2; }
  float length() const { return distances_.empty() ? 0.0f : distances_.back(); }
  glm::vec3 at(float s) const;
  // Horizontal direction of travel at s.
  glm::vec3 directionAt(float s) const;

  // Distance along the path of the point nearest to p. Searches from the segment hint a little
  // way back and ahead (keeps progress on a path that crosses itself), or everywhere.
  float project(const glm::vec3& p, int& segment, bool everywhere) const;

  // Samples the road along the path to find the gaps to jump, and sets the corner speeds.
  // lateralGrip: the sideways acceleration (m/s²) a corner may ask; maxSpeed caps every speed.
  void plan(const GroundProbe& probe, float lateralGrip, float maxSpeed, float gravity = 9.81f);
  void plan(const GroundSurvey& survey, float lateralGrip, float maxSpeed, float gravity = 9.81f);
  const std::vector<Jump>& jumps() const { return jumps_; }
  bool planned() const { return planned_; }

  // The highest speed at s that still lets the car slow (at `brake` m/s²) for every corner and
  // every jump ahead; at a jump's lip (and in the air) it is that jump's speed.
  float speedLimit(float s, float brake) const;
  // The jump whose lip is ahead of s within `within` metres, or null.
  const Jump* jumpAhead(float s, float within) const;
  // True between a jump's lip and its landing.
  bool overGap(float s) const;

  // The launch speed for a ballistic flight from a lip at angle `launchAngle` (radians, up is
  // positive) over `distance` metres to a landing `rise` metres higher; empty if unreachable.
  static std::optional<float> launchSpeed(float distance, float rise, float launchAngle, float gravity);

 private:
  std::vector<glm::vec3> points_;
  std::vector<float> distances_;
  std::vector<float> cornerSpeeds_;  // per point
  std::vector<Jump> jumps_;
  bool planned_ = false;
  // For speedLimit at one braking: from each point on, the corner that limits the most, so a
  // query reads one corner instead of every point ahead.
  void findLimitingCorners(float brake) const;
  mutable std::vector<int> limitingCorner_;
  mutable float limitingBrake_ = -1.0f;
};

}  // namespace engine

// Path geometry, the road survey for jumps and the speed plan of the driving bot.
#include "engine/vehicles/BotPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Keeps a route as a polyline measured by distance along it and works out how fast a car may go at
// each distance. setPoints measures the points and drops the old plan; plan then surveys the
// ground and fills the corner speeds and jumps that speedLimit, jumpAhead and overGap read. All
// positions passed between these methods are metres along the path, so a caller first turns a
// world position into one with project. speedLimit also keeps a table for one braking value, which
// setPoints and plan both mark stale.
void BotPath::setPoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  distances_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    distances_[i] = distances_[i - 1] + glm::distance(points_[i - 1], points_[i]);
  // 1e9 marks a point that is no corner; findLimitingCorners passes over values of 1e8 and more.
  cornerSpeeds_.assign(points_.size(), 1e9f);
  jumps_.clear();
  planned_ = false;
  limitingBrake_ = -1.0f;
}

glm::vec3 BotPath::at(float s) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (s <= 0.0f || points_.size() == 1) return points_.front();
  if (s >= length()) return points_.back();
  // The first point strictly beyond s. The early returns leave s between 0 and length, so i is at
  // least 1 and within the list. With distances 0, 10, 25 and s = 12, i is 2 and t is 2/15.
  const auto it = std::upper_bound(distances_.begin(), distances_.end(), s);
  const size_t i = static_cast<size_t>(it - distances_.begin());
  const float seg = distances_[i] - distances_[i - 1];
  const float t = seg > 0.0f ? (s - distances_[i - 1]) / seg : 0.0f;
  return glm::mix(points_[i - 1], points_[i], t);
}

// Takes the chord from a metre behind to a metre ahead, so the direction swings through a corner
// instead of snapping at the point. A chord with no horizontal length gives +Z.
glm::vec3 BotPath::directionAt(float s) const {
  glm::vec3 d = at(std::min(s + 1.0f, length())) - at(std::max(s - 1.0f, 0.0f));
  d.y = 0.0f;
  const float len = glm::length(d);
  return len > 1e-5f ? d / len : glm::vec3(0, 0, 1);
}

float BotPath::project(const glm::vec3& p, int& segment, bool everywhere) const {
  if (points_.size() < 2) return 0.0f;
  const int last = static_cast<int>(points_.size()) - 2;
  // The window runs from one segment behind the hint to eight ahead, and the hint is updated for
  // the next call.
  const int from = everywhere ? 0 : std::max(0, segment - 1);
  const int to = everywhere ? last : std::min(last, segment + 8);
  float best = 1e30f, bestS = distances_[static_cast<size_t>(from)];
  int bestSeg = from;
  for (int i = from; i <= to; ++i) {
    const glm::vec3 a = points_[static_cast<size_t>(i)], b = points_[static_cast<size_t>(i) + 1];
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length counts as its start point, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d2 = glm::dot(p - (a + ab * t), p - (a + ab * t));
    if (d2 < best) {
      best = d2;
      bestSeg = i;
      bestS = distances_[static_cast<size_t>(i)] + t * std::sqrt(len2);
    }
  }
  segment = bestSeg;
  return bestS;
}

// Solves rise = d·tan(a) − g·d² / (2·v²·cos²(a)) for v. For 20 m, no rise and 0.2 rad, reach is
// about 4.05 and v about 22.4 m/s.
std::optional<float> BotPath::launchSpeed(float distance, float rise, float launchAngle, float gravity) {
  const float c = std::cos(launchAngle);
  const float reach = distance * std::tan(launchAngle) - rise;
  // As reach nears zero the speed grows without bound, so a landing on or barely under the launch
  // line counts as unreachable. A flat lip with a level landing is such a case.
  if (distance <= 0.0f || c <= 0.05f || reach <= 0.02f * distance) return std::nullopt;
  return std::sqrt(gravity * distance * distance / (2.0f * c * c * reach));
}

void BotPath::plan(const GroundProbe& probe, float lateralGrip, float maxSpeed, float gravity) {
  plan(
      [&probe](const std::vector<glm::vec3>& tops, float depth, std::vector<std::optional<float>>& heights) {
        for (size_t i = 0; i < tops.size(); ++i) heights[i] = probe(tops[i], depth);
      },
      lateralGrip, maxSpeed, gravity);
}

void BotPath::plan(const GroundSurvey& survey, float lateralGrip, float maxSpeed, float gravity) {
  jumps_.clear();
  planned_ = true;
  limitingBrake_ = -1.0f;
  if (points_.size() < 2) return;

  // Corners: the turn at each point over the shorter of its legs, as an arc.
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    glm::vec3 in = points_[i] - points_[i - 1], out = points_[i + 1] - points_[i];
    in.y = out.y = 0.0f;
    const float a = glm::length(in), b = glm::length(out);
    if (a < 1e-3f || b < 1e-3f) continue;
    const float turn = std::acos(std::clamp(glm::dot(in / a, out / b), -1.0f, 1.0f));
    if (turn < 0.03f) continue;
    // The arc touches both legs half the shorter leg away from the point. A right angle between
    // legs of 20 m and 30 m gives a 10 m radius; at a grip of 10 m/s² that allows 10 m/s.
    const float radius = std::min(a, b) / (2.0f * std::tan(turn * 0.5f));
    cornerSpeeds_[i] = std::min(maxSpeed, std::sqrt(lateralGrip * std::max(radius, 3.0f)));
  }

  // The road, metre by metre: where it is missing under the path there is a gap to jump.
  const float step = 1.0f;
  const int samples = static_cast<int>(length() / step) + 1;
  std::vector<glm::vec3> tops(static_cast<size_t>(samples));
  // Casting 12 m down from 6 m above finds road up to 6 m below the path.
  for (int k = 0; k < samples; ++k) tops[static_cast<size_t>(k)] = at(k * step) + glm::vec3(0, 6, 0);
  std::vector<std::optional<float>> road(static_cast<size_t>(samples));
  survey(tops, 12.0f, road);
  int k = 0;
  while (k < samples) {
    if (road[static_cast<size_t>(k)] || k == 0) {
      ++k;
      continue;
    }
    const int lip = k - 1;
    int land = k;
    while (land < samples && !road[static_cast<size_t>(land)]) ++land;
    // Skips a gap with no far side, a single missing sample, and a gap at the path's start that
    // has no lip.
    if (land >= samples || land - lip < 3 || !road[static_cast<size_t>(lip)]) {
      k = land + 1;
      continue;
    }
    // The launch angle comes from the slope over up to four metres of road before the lip.
    int back = lip;
    while (back > 0 && lip - back < 4 && road[static_cast<size_t>(back - 1)]) --back;
    const float lipY = *road[static_cast<size_t>(lip)];
    const float angle =
        lip > back ? std::atan2(lipY - *road[static_cast<size_t>(back)], float(lip - back) * step) : 0.0f;
    int runEnd = land;
    while (runEnd + 1 < samples && road[static_cast<size_t>(runEnd + 1)]) ++runEnd;
    const float run = float(runEnd - land) * step;
    // A flat gap of 20 m with a 20 m landing run gives 20 + 6 + 2.5 = 28.5 m to fly.
    glm::vec3 flat = at(land * step) - at(lip * step);
    flat.y = 0.0f;
    // Aim past the edge of the far side: a car length and a share of the landing run.
    const float distance = glm::length(flat) + std::clamp(0.3f * run, 3.0f, 12.0f) + 2.5f;
    const float rise = *road[static_cast<size_t>(land)] - lipY;
    const auto v = launchSpeed(distance, rise, angle, gravity);
    Jump j;
    j.lipAt = lip * step;
    j.landAt = land * step;
    // Adds 4% in hand; an unreachable landing is taken at full speed.
    j.speed = std::min(maxSpeed, v ? *v * 1.04f : maxSpeed);
    jumps_.push_back(j);
    k = land + 1;
  }
}

float BotPath::speedLimit(float s, float brake) const {
  // Roll into the goal rather than past the end of the road.
  const float arrive = 8.0f;
  float limit = std::sqrt(arrive * arrive + 2.0f * brake * std::max(length() - s, 0.0f));
  for (const Jump& j : jumps_) {
    // Returns at once, so neither a later corner nor the path's end slows the car just before the
    // lip or in the air.
    if (s >= j.lipAt - 1.0f && s <= j.landAt) return j.speed;
    if (j.lipAt > s) limit = std::min(limit, std::sqrt(j.speed * j.speed + 2.0f * brake * (j.lipAt - s)));
  }
  // Of the corners at or beyond s, the one with the least v² + 2·brake·distance asks the least.
  if (brake != limitingBrake_) findLimitingCorners(brake);
  const size_t from =
      static_cast<size_t>(std::lower_bound(distances_.begin(), distances_.end(), s) - distances_.begin());
  if (from < limitingCorner_.size() && limitingCorner_[from] >= 0) {
    const size_t i = static_cast<size_t>(limitingCorner_[from]);
    const float v = cornerSpeeds_[i];
    limit = std::min(limit, std::sqrt(v * v + 2.0f * brake * (distances_[i] - s)));
  }
  return limit;
}

// Walks backwards, keeping the corner with the least v² + 2·brake·distance. Moving s takes the
// same amount off every corner, so the ranking holds for any s. At brake 10, 10 m/s at 100 m gives
// 2100 and 20 m/s at 90 m gives 2200: the farther corner limits.
void BotPath::findLimitingCorners(float brake) const {
  limitingBrake_ = brake;
  limitingCorner_.assign(points_.size(), -1);
  double least = std::numeric_limits<double>::infinity();
  int corner = -1;
  for (size_t i = points_.size(); i-- > 0;) {
    if (cornerSpeeds_[i] < 1e8f) {
      const double v = cornerSpeeds_[i];
      const double reach = v * v + 2.0 * double(brake) * double(distances_[i]);
      if (reach < least) {
        least = reach;
        corner = static_cast<int>(i);
      }
    }
    limitingCorner_[i] = corner;
  }
}

// A lip up to a metre behind s still counts. The pointer goes into jumps_, so it lasts only until
// the next setPoints or plan.
const BotPath::Jump* BotPath::jumpAhead(float s, float within) const {
  for (const Jump& j : jumps_)
    if (j.lipAt >= s - 1.0f && j.lipAt <= s + within) return &j;
  return nullptr;
}

bool BotPath::overGap(float s) const {
  return std::any_of(jumps_.begin(), jumps_.end(), [s](const Jump& j) { return s >= j.lipAt && s <= j.landAt; });
}

}  // namespace engine

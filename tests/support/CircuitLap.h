// What a raced circuit needs, checked on the objects it was laid out into: a closed lap with its
// line, its grid and the cars' path where they belong (the race levels and the online track).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/track/TrackBuilder.h"
#include "game/foundation/CircuitPlacer.h"

namespace testing_support {

// The deck's centre line every metre or so, with the distance along it: where on the lap a
// point lies and how far it is from the middle of the deck.
class CentreLine {
 public:
  explicit CentreLine(engine::TrackBuilder& track) {
    const auto& segments = track.segments;
    for (size_t s = 0; s < segments.size(); ++s) {
      const int steps = 400;
      for (int k = 0; k < steps; ++k) {
        const glm::vec3 p = track.worldPosition(static_cast<int>(s), static_cast<float>(k) / steps);
        if (!points_.empty()) length_ += glm::distance(points_.back(), p);
        points_.push_back(p);
        along_.push_back(length_);
      }
    }
    end_ = track.worldPosition(static_cast<int>(segments.size()) - 1, 1.0f);
    length_ += glm::distance(points_.back(), end_);
    points_.push_back(end_);
    along_.push_back(length_);
  }
  float lap() const { return length_; }
  glm::vec3 start() const { return points_.front(); }
  glm::vec3 end() const { return end_; }
  // Metres along the lap of the centre-line point nearest p (seen from above), and p's distance
  // across from it; a point at the very start may read as the end of the lap.
  std::pair<float, float> place(const glm::vec3& p) const { return nearest(p).first; }
  float heightAt(const glm::vec3& p) const { return nearest(p).second; }

 private:
  std::pair<std::pair<float, float>, float> nearest(const glm::vec3& p) const {
    std::pair<std::pair<float, float>, float> best{{0.0f, 1e9f}, 0.0f};
    const glm::vec2 q(p.x, p.z);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
      const glm::vec2 a(points_[i].x, points_[i].z), b(points_[i + 1].x, points_[i + 1].z);
      const glm::vec2 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const float across = glm::distance(q, a + ab * t);
      if (across < best.first.second)
        best = {{along_[i] + t * (along_[i + 1] - along_[i]), across}, glm::mix(points_[i].y, points_[i + 1].y, t)};
    }
    return best;
  }

  std::vector<glm::vec3> points_;
  std::vector<float> along_;
  glm::vec3 end_{0.0f};
  float length_ = 0.0f;
};

// Metres along the lap of each object, which must run round in order with steps of at most
// `step` (a little more for the arc of a lane on the outside of a bend), wrapping `wraps` times.
inline std::vector<float> lapOrder(const CentreLine& line, const engine::GameObject& group, float step, int wraps,
                                   float lane = 0.0f) {
  std::vector<float> at;
  int wrapped = 0;
  for (auto& p : group.children()) {
    at.push_back(line.place(p->transform().position()).first);
    if (at.size() == 1 && at.front() > line.lap() - 1.0f) at.front() -= line.lap();  // the start, as the lap's end
    if (at.size() < 2) continue;
    const auto& from = group.children()[at.size() - 2]->transform().position();
    EXPECT_LE(glm::distance(from, p->transform().position()), step * (1.0f + std::abs(lane) / 50.0f) + 0.5f)
        << p->path();
    if (at.back() < at[at.size() - 2]) ++wrapped;
  }
  EXPECT_EQ(wrapped, wraps) << group.path();
  return at;
}

// What every raced circuit has, laid out: the objects to look at and the path's longest step.
struct RacedLap {
  engine::TrackBuilder* track = nullptr;
  engine::GameObject* finish = nullptr;
  std::vector<engine::Ref<engine::GameObject>> grid;  // the cars' start places
  engine::GameObject* path = nullptr;                 // the player's path
  float pathStep = 0.0f;
};

// A closed loop high above the ground with its start straight along +Z; the finish line across
// the start straight and the grid side by side beyond it, every car in a lane of its own; the
// path from just ahead of the grid once round on the centre line, over the line and on a bit.
// Gives the path's points' metres along the lap.
inline std::vector<float> expectARacedLap(const CentreLine& line, const RacedLap& lap) {
  const float halfWidth = lap.track->width / 2.0f;
  EXPECT_LT(glm::distance(line.start(), line.end()), 0.01f);
  EXPECT_NEAR(std::fmod(lap.track->layout().end().yaw + 3600.0f, 360.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(line.start().y, game::CircuitPlacer::kHeight, 1e-3f);

  const auto [lineAt, lineAcross] = line.place(lap.finish->transform().position());
  EXPECT_NEAR(lineAt, 30.0f, 0.5f);
  EXPECT_LT(lineAcross, 0.01f);
  EXPECT_GT(lap.finish->getComponent<engine::BoxCollider>()->size.x, lap.track->width);
  std::vector<float> lanesTaken;
  for (auto& slot : lap.grid) {
    const auto [at, across] = line.place(slot->transform().position());
    EXPECT_NEAR(at, 60.0f, 0.5f) << slot->name();
    EXPECT_LT(across, halfWidth - 2.0f) << slot->name();
    for (float other : lanesTaken) EXPECT_GT(std::abs(slot->transform().position().x - other), 2.9f) << slot->name();
    lanesTaken.push_back(slot->transform().position().x);
  }

  const std::vector<float> path = lapOrder(line, *lap.path, lap.pathStep, 1);
  EXPECT_GE(path.size(), 20u);
  if (path.empty()) return path;
  EXPECT_GT(path.front(), 60.0f);
  EXPECT_GT(path.back(), lineAt + 5.0f);
  EXPECT_LT(path.back(), 60.0f);
  for (auto& p : lap.path->children())
    EXPECT_LT(line.place(p->transform().position()).second, 0.5f) << "the path follows the centre line: " << p->path();
  return path;
}

}  // namespace testing_support

// Turns a list of track segments into box pieces and reference frames, in the track's own space.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/track/TrackSegment.h"

namespace engine {

// A point on the deck's centre line: position on the driving surface, heading (yaw) and slope
// (pitch, positive nose up). rotation() faces along the track with +Y the deck's normal.
struct TrackFrame {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  float pitch = 0.0f;
  glm::quat rotation() const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
};

// One box of the built track: a unit cube scaled by size, placed at center with rotation.
struct TrackPiece {
  enum class Role { Deck, Rail, Wall };
  Role role = Role::Deck;
  int segment = 0;
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 size{1.0f};
};

struct TrackStyle {
  float width = 12.0f;
  float thickness = 1.0f;
  float railHeight = 1.2f;
  float railThickness = 0.5f;
};

class TrackLayout {
 public:
  TrackLayout(std::vector<TrackSegment> segments, TrackStyle style);

  const std::vector<TrackSegment>& segments() const { return segments_; }
  const std::vector<TrackPiece>& pieces() const { return pieces_; }
  // Where segment i starts (i == count: where the track ends).
  const TrackFrame& startOf(size_t segment) const { return starts_[segment]; }
  TrackFrame end() const { return starts_.back(); }
  // The frame at a fraction (0 … 1) of segment i; out-of-range values are clamped.
  TrackFrame frameAt(int segment, float along) const;
  float widthOf(const TrackSegment& s) const { return s.width > 0.0f ? s.width : style_.width; }

 private:
  void build();
  TrackFrame advance(const TrackFrame& from, const TrackSegment& s, float along) const;
  void addRun(int index, const TrackFrame& a, const TrackSegment& s);
  void addCurve(int index, const TrackFrame& a, const TrackSegment& s);
  void addLoop(int index, const TrackFrame& a, const TrackSegment& s);
  void addWall(int index, const TrackFrame& a, const TrackSegment& s);
  // A deck slab whose top surface runs from a to b (straight line), with rails if asked.
  void addSlab(int index, const glm::vec3& a, const glm::vec3& b, float yaw, float width, float lengthScale,
               bool rails);

  std::vector<TrackSegment> segments_;
  TrackStyle style_;
  std::vector<TrackPiece> pieces_;
  std::vector<TrackFrame> starts_;
};

}  // namespace engine

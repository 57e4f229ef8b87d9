// Track geometry: walking the segments with a cursor and cutting them into box pieces.
#include "engine/track/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The largest turn one curve slab may cover: a 90 degree curve becomes 12 slabs, a 50 degree one 7
// slabs of about 7.1 degrees.
constexpr float kCurveStepDegrees = 7.5f;
constexpr int kLoopPieces = 24;
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// Pitch is applied first, about the piece's own X, and yaw second, about the vertical. The other
// order would make a turned ramp lean sideways.
glm::quat yawPitch(float yawDeg, float pitchDeg) {
  // Negative turn about X lifts the nose (+Z towards +Y).
  return glm::angleAxis(glm::radians(yawDeg), kUp) * glm::angleAxis(glm::radians(-pitchDeg), glm::vec3(1, 0, 0));
}

// Yaw 0 faces +Z and yaw 90 faces +X. Pitch is left out, so distances along this vector stay
// horizontal.
glm::vec3 flatForward(float yawDeg) {
  const float r = glm::radians(yawDeg);
  return {std::sin(r), 0.0f, std::cos(r)};
}

glm::vec3 flatRight(float yawDeg) {
  const float r = glm::radians(yawDeg);
  return {std::cos(r), 0.0f, -std::sin(r)};
}

}  // namespace

glm::quat TrackFrame::rotation() const { return yawPitch(yaw, pitch); }
glm::vec3 TrackFrame::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 TrackFrame::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 TrackFrame::up() const { return rotation() * kUp; }

TrackLayout::TrackLayout(std::vector<TrackSegment> segments, TrackStyle style)
    : segments_(std::move(segments)), style_(style) {
  build();
}

// Leaves starts_ one entry longer than segments_: entry i is where segment i begins and the last
// is the track's end. The first push happens even for an empty list, which frameAt relies on.
void TrackLayout::build() {
  TrackFrame cursor;
  starts_.push_back(cursor);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const TrackSegment& s = segments_[i];
    const int index = static_cast<int>(i);
    switch (s.kind) {
      case TrackSegment::Kind::Straight:
      case TrackSegment::Kind::Ramp:
        addRun(index, cursor, s);
        break;
      case TrackSegment::Kind::Curve:
        addCurve(index, cursor, s);
        break;
      case TrackSegment::Kind::Loop:
        addLoop(index, cursor, s);
        break;
      case TrackSegment::Kind::Wall:
        addWall(index, cursor, s);
        break;
      // No piece is laid, but the cursor still moves on by the gap's length and rise.
      case TrackSegment::Kind::Gap:
        break;
    }
    cursor = advance(cursor, s, 1.0f);
    cursor.pitch = 0.0f;  // every segment hands on a level cursor
    starts_.push_back(cursor);
  }
}

// Computes the pose from the segment's start alone. The cursor, the slab ends and frameAt all use
// it, so pieces and anchored objects agree.
TrackFrame TrackLayout::advance(const TrackFrame& a, const TrackSegment& s, float along) const {
  TrackFrame f = a;
  f.pitch = 0.0f;
  const glm::vec3 fwd = flatForward(a.yaw);
  switch (s.kind) {
    case TrackSegment::Kind::Straight:
      f.position = a.position + fwd * (s.length * along);
      break;
    case TrackSegment::Kind::Ramp:
    case TrackSegment::Kind::Gap:
      f.position = a.position + fwd * (s.length * along) + kUp * (s.rise * along);
      // Length is measured on the ground, not along the slope: length 40 and rise 30 give about
      // 36.9 degrees and a slab 50 long.
      if (s.kind == TrackSegment::Kind::Ramp) f.pitch = glm::degrees(std::atan2(s.rise, s.length));
      break;
    case TrackSegment::Kind::Curve: {
      // The sign of the angle picks the side of the centre. From the origin at yaw 0, radius 20
      // and angle 90 put it at (20, 0, 0), and the curve ends at (20, 0, 20) with yaw 90.
      const float side = s.angle >= 0.0f ? 1.0f : -1.0f;
      const glm::vec3 centre = a.position + flatRight(a.yaw) * (s.radius * side);
      const float turn = s.angle * along;
      const glm::vec3 spoke = glm::angleAxis(glm::radians(turn), kUp) * (a.position - centre);
      f.position = centre + spoke;
      f.yaw = a.yaw + turn;
      break;
    }
    case TrackSegment::Kind::Loop: {
      const float phi = glm::radians(360.0f * along);
      // The sideways drift makes the loop a corkscrew, so its exit clears its entry: a width of 12
      // shifts it 13.2.
      const float shift = widthOf(s) * 1.1f;
      f.position = a.position + fwd * (s.radius * std::sin(phi)) + kUp * (s.radius * (1.0f - std::cos(phi))) +
                   flatRight(a.yaw) * (shift * along);
      f.pitch = along >= 1.0f ? 0.0f : 360.0f * along;
      break;
    }
    // A wall takes up no track: the next segment starts at the same pose and runs under it.
    case TrackSegment::Kind::Wall:
      break;
  }
  return f;
}

// Out-of-range input is clamped: segment -1 gives the first segment, and an index past the end
// gives the last.
TrackFrame TrackLayout::frameAt(int segment, float along) const {
  if (segments_.empty()) return starts_.front();
  const int i = std::clamp(segment, 0, static_cast<int>(segments_.size()) - 1);
  return advance(starts_[static_cast<size_t>(i)], segments_[static_cast<size_t>(i)], std::clamp(along, 0.0f, 1.0f));
}

void TrackLayout::addSlab(int index, const glm::vec3& a, const glm::vec3& b, float yaw, float width, float lengthScale,
                          bool rails) {
  const glm::vec3 d = b - a;
  // Signed on purpose: on a loop's upper half the travel runs backwards, so atan2 yields a pitch
  // beyond 90 degrees and the slab hangs upside down.
  const float run = glm::dot(d, flatForward(yaw));
  const float pitch = glm::degrees(std::atan2(d.y, run));
  const glm::quat rot = yawPitch(yaw, pitch);
  const glm::vec3 up = rot * kUp, right = rot * glm::vec3(1, 0, 0);
  const float length = glm::length(d) * lengthScale;
  const glm::vec3 mid = (a + b) * 0.5f;
  const float t = style_.thickness;
  // a and b lie on the driving surface, so the box is centred half a thickness below it.
  pieces_.push_back({TrackPiece::Role::Deck, index, mid - up * (t * 0.5f), rot, {width, t, length}});
  if (!rails) return;
  const float h = style_.railHeight, rt = style_.railThickness;
  for (float side : {-1.0f, 1.0f}) {
    // The rail's inner face meets the deck edge, and it reaches from the deck's underside to
    // railHeight. With height 1.2 and thickness 1 it is 2.2 tall, centred 0.1 above the surface.
    const glm::vec3 c = mid + right * (side * (width + rt) * 0.5f) + up * ((h - t) * 0.5f);
    pieces_.push_back({TrackPiece::Role::Rail, index, c, rot, {rt, h + t, length}});
  }
}

void TrackLayout::addRun(int index, const TrackFrame& a, const TrackSegment& s) {
  // A straight or a ramp: one slab from the start to the end of the segment.
  addSlab(index, a.position, advance(a, s, 1.0f).position, a.yaw, widthOf(s), 1.0f, s.rails);
}

void TrackLayout::addCurve(int index, const TrackFrame& a, const TrackSegment& s) {
  // At least one slab, so an angle of 0 doesn't divide by zero below.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(s.angle) / kCurveStepDegrees)));
  const float w = widthOf(s);
  // Chords are cut for the outer edge, so neighbouring slabs overlap inside and meet outside.
  const float cover = s.radius > 0.0f ? (s.radius + w * 0.5f) / s.radius : 1.0f;
  for (int i = 0; i < n; ++i) {
    const TrackFrame p = advance(a, s, static_cast<float>(i) / n);
    const TrackFrame q = advance(a, s, static_cast<float>(i + 1) / n);
    // A chord points along the mean of the headings at its two ends.
    const float midYaw = a.yaw + s.angle * (static_cast<float>(i) + 0.5f) / n;
    addSlab(index, p.position, q.position, midYaw, w, cover, s.rails);
  }
}

void TrackLayout::addLoop(int index, const TrackFrame& a, const TrackSegment& s) {
  for (int i = 0; i < kLoopPieces; ++i) {
    const TrackFrame p = advance(a, s, static_cast<float>(i) / kLoopPieces);
    const TrackFrame q = advance(a, s, static_cast<float>(i + 1) / kLoopPieces);
    // Yaw stays fixed, as the slab's tilt comes from its end points. The 5% extra length overlaps
    // neighbours at the joints, and loops get no rails whatever the segment says.
    addSlab(index, p.position, q.position, a.yaw, widthOf(s), 1.05f, false);
  }
}

void TrackLayout::addWall(int index, const TrackFrame& a, const TrackSegment& s) {
  const glm::quat rot = yawPitch(a.yaw, 0.0f);
  const float t = style_.thickness;
  // Wide enough to cover the rails on both sides as well as the deck.
  const float w = widthOf(s) + 2.0f * style_.railThickness;
  // Sinks the wall one thickness below the surface: height 3 and thickness 1 give a box 4 tall,
  // from -1 to 3.
  const glm::vec3 c = a.position + flatForward(a.yaw) * (s.length * 0.5f) + kUp * ((s.height - t) * 0.5f);
  pieces_.push_back({TrackPiece::Role::Wall, index, c, rot, {w, s.height + t, s.length}});
}

}  // namespace engine

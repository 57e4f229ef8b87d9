// Circuit geometry: the walk round the segments, the closing straights and the spots of a lap.
#include "engine/track/CircuitLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Works out a closed circuit from its segments: it solves the lengths of two free straights so
// that the walk ends where it began, then measures the result. The constructor fills runs_ first,
// because close walks with it; a second walk then fills frames_, and check refuses a circuit that
// misses its start or breaks the size limits. lap, extent and samples only read what the
// constructor left. Unusable input throws Invalid.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr double kClosed = 0.01;       // metres (and degrees) the end of the walk may miss its start by
constexpr double kLargest = 100000.0;  // metres: no segment of a circuit is longer, wider or higher

double radians(double degrees) { return degrees * kDegrees; }

bool isCurve(const TrackSegment& s) { return s.kind == TrackSegment::Kind::Curve; }

}  // namespace

CircuitLayout::CircuitLayout(std::vector<TrackSegment> segments, const std::vector<size_t>& freeStraights,
                             double shortest)
    : segments_(std::move(segments)) {
  if (segments_.empty()) throw Invalid("a circuit needs segments");
  for (const TrackSegment& s : segments_) {
    if (s.kind != TrackSegment::Kind::Straight && s.kind != TrackSegment::Kind::Ramp && !isCurve(s))
      throw Invalid("a circuit is made of straights, ramps and curves");
    runs_.push_back(isCurve(s) ? 0.0 : static_cast<double>(s.length));
  }
  close(freeStraights);
  frames_ = walk();
  check(shortest);
}

// Gives one frame per segment start plus the end of the last. Yaw 0 heads along +z, and growing
// yaw turns towards +x.
std::vector<CircuitLayout::Frame> CircuitLayout::walk() const {
  std::vector<Frame> frames;
  frames.reserve(segments_.size() + 1);
  Frame f;
  for (size_t i = 0; i < segments_.size(); ++i) {
    frames.push_back(f);
    const TrackSegment& s = segments_[i];
    const double r = radians(f.yaw);
    if (!isCurve(s)) {
      f.x += std::sin(r) * runs_[i];
      f.z += std::cos(r) * runs_[i];
      if (s.kind == TrackSegment::Kind::Ramp) f.y += static_cast<double>(s.rise);
      continue;
    }
    const double angle = s.angle, radius = s.radius;
    const double side = angle >= 0.0 ? 1.0 : -1.0;
    // The centre lies on the side the curve bends to. Radius 50 and angle 90 from the origin with
    // yaw 0: centre (50, 0), and the turn about it ends at x 50, z 50 with yaw 90.
    const double cx = f.x + std::cos(r) * radius * side, cz = f.z + -std::sin(r) * radius * side;
    const double a = radians(angle);
    const double dx = f.x - cx, dz = f.z - cz;
    f.x = cx + dx * std::cos(a) + dz * std::sin(a);
    f.z = cz - dx * std::sin(a) + dz * std::cos(a);
    f.yaw += angle;
  }
  frames.push_back(f);
  return frames;
}

void CircuitLayout::close(const std::vector<size_t>& freeStraights) {
  if (freeStraights.size() != 2) throw Invalid("a circuit needs exactly two free straights");
  for (size_t i : freeStraights)
    if (i >= segments_.size() || segments_[i].kind != TrackSegment::Kind::Straight)
      throw Invalid("segment " + std::to_string(i) + " is no straight to close the circuit with");
  if (freeStraights[0] == freeStraights[1]) throw Invalid("the two free straights must be different segments");
  // Straights shift the walk but do not turn it, so with both at 0 the trial already has the final
  // headings, and its end is the gap they must fill.
  for (size_t i : freeStraights) runs_[i] = 0.0;
  const std::vector<Frame> trial = walk();
  const Frame& end = trial.back();
  const double r0 = radians(trial[freeStraights[0]].yaw), r1 = radians(trial[freeStraights[1]].yaw);
  const double d0x = std::sin(r0), d0z = std::cos(r0), d1x = std::sin(r1), d1z = std::cos(r1);
  const double det = d0x * d1z - d1x * d0z;
  if (std::abs(det) < 1e-6) throw Invalid("the free straights are parallel");
  // a * d0 + b * d1 = -end
  const double ex = -end.x, ez = -end.z;
  // Cramer's rule. Headings 0 and 90 with the trial ending at (-30, -40): det is -1, a = 40, b =
  // 30. A negative result passes here; check refuses it as too short when shortest is 0 or more.
  const double a = (ex * d1z - d1x * ez) / det;
  const double b = (d0x * ez - ex * d0z) / det;
  // Kept to the millimetre.
  runs_[freeStraights[0]] = rounded(a, 3);
  runs_[freeStraights[1]] = rounded(b, 3);
  for (size_t i : freeStraights) segments_[i].length = static_cast<float>(runs_[i]);
}

void CircuitLayout::check(double shortest) const {
  const Frame& end = frames_.back();
  // The walk does not wrap yaw, so it is folded here: -360 gives 0, and 359.995 counts as 0.005
  // off through the min below.
  const double turned = std::fmod(std::fmod(end.yaw, 360.0) + 360.0, 360.0);
  if (std::hypot(end.x, end.z) > kClosed || std::abs(end.y) > kClosed || std::min(turned, 360.0 - turned) > kClosed)
    throw Invalid("the circuit does not close: it ends " + std::to_string(std::hypot(end.x, end.z)) +
                  " m from its start, " + std::to_string(end.y) + " m up, turned " + std::to_string(turned) + " deg");
  for (size_t i = 0; i < segments_.size(); ++i) {
    const TrackSegment& s = segments_[i];
    if (s.kind == TrackSegment::Kind::Straight && runs_[i] < shortest)
      throw Invalid("straight " + std::to_string(i) + " is " + std::to_string(runs_[i]) + " m long");
    if (runs_[i] > kLargest || std::abs(s.rise) > kLargest ||
        (isCurve(s) && (s.radius > kLargest || std::abs(s.angle) > 3600.0f)))
      throw Invalid("segment " + std::to_string(i) + " is larger than a circuit can be");
  }
}

double CircuitLayout::rounded(double v, int decimals) {
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  double out = v;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, out);
  return out;
}

double CircuitLayout::lap() const {
  double metres = 0.0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    const TrackSegment& s = segments_[i];
    // An arc is angle times radius: 90 degrees at 50 m is 78.54 m. A ramp counts its length along
    // the ground, without the rise.
    metres += isCurve(s) ? radians(std::abs(static_cast<double>(s.angle))) * s.radius : runs_[i];
  }
  return metres;
}

CircuitLayout::Extent CircuitLayout::extent() const {
  Extent e{1e300, -1e300, 1e300, -1e300, 1e300};
  for (const Frame& f : frames_) {
    e.x0 = std::min(e.x0, f.x), e.x1 = std::max(e.x1, f.x), e.z0 = std::min(e.z0, f.z), e.z1 = std::max(e.z1, f.z);
    e.low = std::min(e.low, f.y);
  }
  return e;
}

std::vector<CircuitLayout::Spot> CircuitLayout::samples(Spot from, Spot to, double straightStep, double curveStep,
                                                        double curveDegrees, double lateral) const {
  std::vector<Spot> out;
  const int n = static_cast<int>(segments_.size());
  int i = std::clamp(from.segment, 0, n - 1);
  double a0 = from.along;
  for (int round = 0; round <= n; ++round) {
    // round > 0 lets from and to share a segment: the walk then goes all the way round and comes
    // back to it, which takes n + 1 visits.
    const bool last = round > 0 && i == to.segment;
    const double stop = last ? to.along : 1.0;
    const TrackSegment& s = segments_[static_cast<size_t>(i)];
    double run = runs_[static_cast<size_t>(i)], step = straightStep;
    if (isCurve(s)) {
      const double angle = std::abs(static_cast<double>(s.angle));
      const double side = s.angle >= 0.0f ? 1.0 : -1.0;
      // A positive lateral shortens a curve of positive angle: 90 degrees at radius 50 with
      // lateral 10 gives 62.83 m.
      run = radians(angle) * std::max(static_cast<double>(s.radius) - side * lateral, 5.0);
      step = std::min(curveStep, run * curveDegrees / angle);
    }
    // 100 m in steps of 30 makes 4 pieces of 25. The 1e-6 keeps a quotient like 18.0000001 at 18.
    const int count = std::max(1, static_cast<int>(std::ceil((stop - a0) * run / step - 1e-6)));
    // The end is left out, since the next segment starts there.
    for (int k = 0; k < count; ++k) out.push_back({i, a0 + (stop - a0) * k / count});
    if (last) {
      out.push_back({i, stop});
      return out;
    }
    i = (i + 1) % n;
    a0 = 0.0;
  }
  throw Invalid("the walk round the lap did not reach its end");
}

}  // namespace engine

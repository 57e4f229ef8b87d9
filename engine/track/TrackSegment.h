// One piece of a track as a level file describes it: a straight, ramp, curve, gap, loop or wall.
#pragma once
#include <string>

namespace engine {

// Lengths are in world units along the track, angles in degrees. A segment starts where the
// previous one ended and continues its heading; only walls leave the cursor where it is.
struct TrackSegment {
  enum class Kind { Straight, Ramp, Curve, Gap, Loop, Wall };
  Kind kind = Kind::Straight;
  float length = 20.0f;  // straight, ramp, gap: horizontal run; wall: thickness
  float rise = 0.0f;     // ramp: height gained (negative goes down); gap: height change across it
  float angle = 0.0f;    // curve: heading change, positive turns right
  float radius = 30.0f;  // curve: radius of the centre line; loop: radius of the circle
  float height = 3.0f;   // wall: height above the deck
  float width = 0.0f;    // deck width; 0 takes the builder's width
  bool rails = false;    // low side walls along the segment
  std::string material;  // shared material of its pieces; empty takes the builder's
};

}  // namespace engine

// A segment of the small tracks the tests lay out.
#pragma once
#include "engine/track/TrackSegment.h"

namespace testing_support {

// Its kind, run and shape; width, walls, rails and material as a level that names none leaves them.
inline engine::TrackSegment segment(engine::TrackSegment::Kind kind, float length, float rise = 0.0f,
                                    float angle = 0.0f, float radius = 30.0f) {
  engine::TrackSegment s;
  s.kind = kind;
  s.length = length;
  s.rise = rise;
  s.angle = angle;
  s.radius = radius;
  return s;
}

}  // namespace testing_support

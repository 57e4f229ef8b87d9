// Places its object on a track: at a fraction of a segment, shifted in the track's own axes.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class TrackBuilder;

// Path points, gates, pickups and cameras of a level sit where the track is, so moving a
// segment moves everything placed on it. The pose is applied when the object comes alive.
class TrackAnchor : public Component {
 public:
  Ref<TrackBuilder> track;
  int segment = 0;
  float along = 0.0f;        // 0 … 1 of the segment
  glm::vec3 offset{0.0f};    // right, up, forward of the track frame
  glm::vec3 rotation{0.0f};  // extra Euler degrees on top of the track's heading
  bool followSlope = true;   // false: keep level on ramps

  // Puts the object where the fields say (also callable after changing them).
  void apply();
  void awake() override { apply(); }
};

}  // namespace engine

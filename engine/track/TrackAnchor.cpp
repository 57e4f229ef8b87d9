// Track anchors: the pose of a point on the track, offset in the track's frame.
#include "engine/track/TrackAnchor.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/track/TrackBuilder.h"

namespace engine {

void TrackAnchor::apply() {
  TrackBuilder* t = track.get();
  if (!t) {
    spdlog::warn("TrackAnchor on {}: no track", gameObject().path());
    return;
  }
  const TrackFrame f = t->layout().frameAt(segment, along);
  TrackFrame base = f;
  if (!followSlope) base.pitch = 0.0f;
  const glm::quat frameRot = base.rotation();
  const glm::vec3 local = f.position + frameRot * offset;
  const glm::quat rot = t->transform().rotation() * frameRot * Transform::quatFromEuler(rotation);
  transform().setPositionAndRotation(t->transform().transformPoint(local), rot);
}

}  // namespace engine

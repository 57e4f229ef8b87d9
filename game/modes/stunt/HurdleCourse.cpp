// Hurdle course: waits for the level's track, then places its templates on it.
#include "game/modes/stunt/HurdleCourse.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/track/TrackBuilder.h"
#include "game/modes/stunt/IngameManager.h"

namespace game {

// Places hurdles and obstacles along a built track, but only when the manager's current level
// matches this course. A routine waits until a track builder exists, then turns each listed spot
// into a world pose and spawns a template there.
void HurdleCourse::start() {
  IngameManager* manager = world().findObjectOfType<IngameManager>();
  if (!manager || manager->currentLevel != level) return;
  startRoutine(layOut(), "layOut");
}

engine::Routine HurdleCourse::layOut() {
  co_await engine::waitUntil([this] { return world().findObjectOfType<engine::TrackBuilder>() != nullptr; });
  place(hurdle, hurdles);
  place(obstacle, obstacles);
  spdlog::info("Hurdle course {}: {} pieces", level, placed_);
}

void HurdleCourse::place(const engine::TemplateRef& what, const std::vector<glm::vec3>& spots) {
  engine::TrackBuilder* track = world().findObjectOfType<engine::TrackBuilder>();
  if (what.empty() || !track) return;
  for (const glm::vec3& s : spots) {
    // A spot packs three values: (3, 0.5, -2) means segment 3, position 0.5 within it, and a shift
    // of -2 along the track's own sideways axis.
    const int segment = static_cast<int>(s.x);
    const glm::quat rot = track->worldRotation(segment, s.y);
    const glm::vec3 at = track->worldPosition(segment, s.y) + rot * glm::vec3(s.z, 0.0f, 0.0f);
    // Failed spawns are left out of the logged count.
    if (world().instantiate(what.name, at, rot)) ++placed_;
  }
}

}  // namespace game

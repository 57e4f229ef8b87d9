// Camera setting zone.
#include "game/modes/stunt/CameraAngleChange.h"

#include "engine/core/World.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/modes/stunt/PlayerContact.h"

namespace game {

// When the player's car enters the zone, it passes new follow values to the chase camera, each
// only if its own switch is on; leaving restores nothing.
void CameraAngleChange::onTriggerEnter(const engine::Collision& c) {
  if (!isPlayerContact(c)) return;
  engine::ChaseCamera* cam = world().findObjectOfType<engine::ChaseCamera>();
  if (!cam) return;
  if (changeHeight) cam->SetFollowHeight(camAngle);
  if (changeDistance) cam->SetFollowDistance(camDistance);
}

}  // namespace game

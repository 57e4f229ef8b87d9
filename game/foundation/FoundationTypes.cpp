// Type registration of the shared behaviours.
#include "game/foundation/FoundationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/BackKeyPause.h"
#include "game/foundation/FollowTarget.h"
#include "game/foundation/GhostCar.h"
#include "game/foundation/GhostSetting.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/ReplayButton.h"

namespace game {

// Registers each shared behaviour under its class name, so that scenes can name it as text. The
// fields lists hold the members to be reached by name and the ops lists the callable methods. The
// names come from the C++ members themselves, so renaming one, even an oddly spelled one, also
// changes its registered name.
void registerFoundationTypes(engine::TypeRegistry& r) {
  r.add<BackKeyPause>("BackKeyPause").fields(AERO_NAMED(BackKeyPause, pauseButton, resumeButton));
  r.add<LevelDataScript>("LevelDataScript")
      .fields(AERO_NAMED(LevelDataScript, finishCameraTargetPosition, checkpoints, spawnPoint, CheckPointsArea,
                         CameraPosition, LevelTimer, FuelTime, MOveUpwards, FuelImg));
  r.add<FollowTarget>("FollowTarget").fields(AERO_NAMED(FollowTarget, target, lookat, distance, HealthImage));
  r.add<GhostCar>("GhostCar").fields(AERO_NAMED(GhostCar, GhostTime, GhostTimeBack, tint, showSeconds, betweenSeconds));
  // Toggle is listed as an operation because a button calls it; ghostOn stays a plain C++ query.
  r.add<GhostSetting>("GhostSetting")
      .fields(AERO_NAMED(GhostSetting, label, onText, offText))
      .ops(AERO_NAMED(GhostSetting, Toggle));
  r.add<ReplayButton>("ReplayButton").ops(AERO_NAMED(ReplayButton, Play));
}

}  // namespace game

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

void registerFoundationTypes(engine::TypeRegistry& r) {
  r.add<BackKeyPause>("BackKeyPause")
      .field("pauseButton", &BackKeyPause::pauseButton)
      .field("resumeButton", &BackKeyPause::resumeButton);
  r.add<LevelDataScript>("LevelDataScript")
      .field("finishCameraTargetPosition", &LevelDataScript::finishCameraTargetPosition)
      .field("checkpoints", &LevelDataScript::checkpoints)
      .field("spawnPoint", &LevelDataScript::spawnPoint)
      .field("CheckPointsArea", &LevelDataScript::CheckPointsArea)
      .field("CameraPosition", &LevelDataScript::CameraPosition)
      .field("LevelTimer", &LevelDataScript::LevelTimer)
      .field("FuelTime", &LevelDataScript::FuelTime)
      .field("MOveUpwards", &LevelDataScript::MOveUpwards)
      .field("FuelImg", &LevelDataScript::FuelImg);
  r.add<FollowTarget>("FollowTarget")
      .field("target", &FollowTarget::target)
      .field("lookat", &FollowTarget::lookat)
      .field("distance", &FollowTarget::distance)
      .field("HealthImage", &FollowTarget::HealthImage);
  r.add<GhostCar>("GhostCar")
      .field("GhostTime", &GhostCar::GhostTime)
      .field("GhostTimeBack", &GhostCar::GhostTimeBack)
      .field("tint", &GhostCar::tint)
      .field("showSeconds", &GhostCar::showSeconds)
      .field("betweenSeconds", &GhostCar::betweenSeconds);
  r.add<GhostSetting>("GhostSetting")
      .field("label", &GhostSetting::label)
      .field("onText", &GhostSetting::onText)
      .field("offText", &GhostSetting::offText)
      .op("Toggle", &GhostSetting::Toggle);
  r.add<ReplayButton>("ReplayButton").op("Play", &ReplayButton::Play);
}

}  // namespace game

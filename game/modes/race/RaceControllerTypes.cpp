// Type registration of the race level controller: fields for the scene files, operations for the buttons.
#include "game/modes/race/RaceControllerTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/effects/RadialBlur.h"
#include "engine/ui/Image.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/LevelController.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

// Registers the race controller and its level data with the engine's type registry, so that their
// members are known there by name. Each chain pairs strings with member pointers; the controller
// also links its base type and lists operations, while the level data has fields alone.
// registerRaceControllerTypes runs both in turn on the registry it is given.
void registerRaceModeIGM(engine::TypeRegistry& r) {
  using M = RaceModeIGM;
  // The string is the registered name and the pointer the member, so renaming a C++ member leaves
  // its registered name as it was while the string stays. The base type is registered while the
  // argument of inherits is evaluated, which is before the link to it is made.
  r.add<M>("RaceModeIGM")
      .inherits(LevelController::registerType(r))
      .field("chaseCamera", &M::chaseCamera)
      .field("LevlesScript", &M::LevlesScript)
      .field("PlayerVehicles", &M::PlayerVehicles)
      .field("OpponentPlayers", &M::OpponentPlayers)
      .field("timeFinishedPanel", &M::timeFinishedPanel)
      .field("SkipButton", &M::SkipButton)
      .field("controlButtons", &M::controlButtons)
      .field("modeDialogue", &M::modeDialogue)
      .field("LevelFailInfo", &M::LevelFailInfo)
      .field("Lights", &M::Lights)
      .field("GreenLight", &M::GreenLight)
      .field("RedLight", &M::RedLight)
      .field("LightsPanel", &M::LightsPanel)
      .field("blurradial", &M::blurradial)
      .field("mobilebuttons", &M::mobilebuttons)
      .field("randomscript", &M::randomscript)
      .op("NextLevel", &M::NextLevel)
      .op("ResetCar", &M::ResetCar)
      .op("SkipBtn", &M::SkipBtn)
      .op("camAngleChange", &M::camAngleChange)
      .op("ShowBackCamera", &M::ShowBackCamera)
      .op("ShowFrontCamera", &M::ShowFrontCamera)
      .op("LevelFinished", &M::LevelFinished)
      .op("LevelFail", &M::LevelFail)
      .op("UseNitro", &M::UseNitro)
      .op("UseNitroStop", &M::UseNitroStop)
      .op("ShowLevelComplete", &M::ShowLevelComplete)
      .op("MakingLevelComplete", &M::MakingLevelComplete)
      .op("showlevelcompletead", &M::showlevelcompletead);
}

void registerLevelData(engine::TypeRegistry& r) {
  using L = LevelDataRaceModeScript;
  // A field added to the class is not registered until it gets a line here; the seven present ones
  // have theirs.
  r.add<L>("LevelDataRaceModeScript")
      .field("finishCameraTargetPosition", &L::finishCameraTargetPosition)
      .field("checkpoints", &L::checkpoints)
      .field("spawnPoint", &L::spawnPoint)
      .field("totalAICars", &L::totalAICars)
      .field("CameraPosition", &L::CameraPosition)
      .field("LevelTimer", &L::LevelTimer)
      .field("waypoints", &L::waypoints);
}

}  // namespace

void registerRaceControllerTypes(engine::TypeRegistry& registry) {
  registerRaceModeIGM(registry);
  registerLevelData(registry);
}

}  // namespace game

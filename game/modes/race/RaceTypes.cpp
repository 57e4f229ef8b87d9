// Type registration of the race mode: the level controller and its level data, and the track behaviours.
#include "game/modes/race/RaceTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/RigidBody.h"
#include "engine/track/TrackSegment.h"
#include "engine/track/TrackTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/CircuitPlacer.h"
#include "game/foundation/LevelController.h"
#include "game/modes/race/AiData.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/OpponentFollow.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceCircuit.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/modes/race/RacePosition.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

void registerRaceModeIGM(engine::TypeRegistry& r) {
  using M = RaceModeIGM;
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
  r.add<L>("LevelDataRaceModeScript")
      .field("finishCameraTargetPosition", &L::finishCameraTargetPosition)
      .field("checkpoints", &L::checkpoints)
      .field("spawnPoint", &L::spawnPoint)
      .field("totalAICars", &L::totalAICars)
      .field("CameraPosition", &L::CameraPosition)
      .field("LevelTimer", &L::LevelTimer)
      .field("waypoints", &L::waypoints);
}

void readLanes(RaceCircuit& c, const nlohmann::json& j, engine::LoadContext& ctx) {
  engine::FieldIO<std::vector<int>>::read(j, c.lanes, ctx);
  for (int lane : c.lanes)
    if (lane < 0 || lane >= RaceCircuit::kLanes) ctx.fail("lanes are 0 … " + std::to_string(RaceCircuit::kLanes - 1));
}

void registerTrackBehaviours(engine::TypeRegistry& r) {
  r.add<RaceCircuit>("RaceCircuit")
      .custom("segments",
              [](RaceCircuit& c, const nlohmann::json& j, engine::LoadContext& ctx) {
                CircuitPlacer::readSegments(c.segments, c.freeStraights, j, ctx);
              })
      .custom("lanes", readLanes)
      .field("windowSegment", &RaceCircuit::windowSegment)
      .field("windowAlong", &RaceCircuit::windowAlong, engine::inRange(0.0f, 1.0f));
  using P = PlayerRaceScript;
  r.add<P>("PlayerRaceScript")
      .field("DstanceFromPoint", &P::DstanceFromPoint)
      .field("NOS", &P::NOS)
      .field("PathGroup", &P::PathGroup)
      .op("Respawn", &P::Respawn)
      .op("MakingNitroFalse", &P::MakingNitroFalse);
  r.add<FinishLine>("FinishLine").field("position", &FinishLine::position);
  r.add<AiData>("AiData")
      .field("carMaterials", &AiData::carMaterials)
      .field("NOS", &AiData::NOS)
      .op("Respawn", &AiData::Respawn);
  r.add<OpponentFollow>("OpponentFollow")
      .field("target", &OpponentFollow::target)
      .field("opponentMaterial", &OpponentFollow::opponentMaterial);
}

}  // namespace

void registerRaceTypes(engine::TypeRegistry& registry) {
  registerRaceModeIGM(registry);
  registry.add<RacePosition>("RacePosition")
      .field("manager", &RacePosition::manager)
      .field("readout", &RacePosition::readout)
      .field("completeResult", &RacePosition::completeResult)
      .field("failResult", &RacePosition::failResult)
      .field("lapBar", &RacePosition::lapBar);
  registerLevelData(registry);
  registerTrackBehaviours(registry);
}

}  // namespace game

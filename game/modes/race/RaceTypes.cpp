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
  // The base type is registered while the argument of inherits is evaluated, so LevelController
  // needs no separate call here. Of the operations, showlevelcompletead is not declared in
  // RaceModeIGM but comes from its base. State such as AICar and useNitro is left off the field
  // list because the running race sets it.
  r.add<M>("RaceModeIGM")
      .inherits(LevelController::registerType(r))
      .fields(AERO_NAMED(M, chaseCamera, LevlesScript, PlayerVehicles, OpponentPlayers, timeFinishedPanel, SkipButton,
                         controlButtons, modeDialogue, LevelFailInfo, Lights, GreenLight, RedLight, LightsPanel,
                         blurradial, mobilebuttons, randomscript))
      .ops(AERO_NAMED(M, NextLevel, ResetCar, SkipBtn, camAngleChange, ShowBackCamera, ShowFrontCamera, LevelFinished,
                      LevelFail, UseNitro, UseNitroStop, ShowLevelComplete, MakingLevelComplete, showlevelcompletead));
}

void registerLevelData(engine::TypeRegistry& r) {
  using L = LevelDataRaceModeScript;
  // Level data has fields and no operations: the race controller reads it, and nothing is called
  // on it by name.
  r.add<L>("LevelDataRaceModeScript")
      .fields(AERO_NAMED(L, finishCameraTargetPosition, checkpoints, spawnPoint, totalAICars, CameraPosition,
                         LevelTimer, waypoints));
}

void readLanes(RaceCircuit& c, const nlohmann::json& j, engine::LoadContext& ctx) {
  // The whole list is read first and then checked, so a lane number outside 0 to kLanes - 1 is
  // reported while loading, before it can be used as a lane. An empty list passes.
  engine::FieldIO<std::vector<int>>::read(j, c.lanes, ctx);
  for (int lane : c.lanes)
    if (lane < 0 || lane >= RaceCircuit::kLanes) ctx.fail("lanes are 0 … " + std::to_string(RaceCircuit::kLanes - 1));
}

void registerTrackBehaviours(engine::TypeRegistry& r) {
  // The track behaviours need more than plain fields here. The "segments" entry is custom because
  // one JSON value fills two members, segments and freeStraights; "lanes" is custom for its range
  // check; windowAlong is a fraction and is limited to 0 to 1.
  r.add<RaceCircuit>("RaceCircuit")
      .custom("segments",
              [](RaceCircuit& c, const nlohmann::json& j, engine::LoadContext& ctx) {
                CircuitPlacer::readSegments(c.segments, c.freeStraights, j, ctx);
              })
      .custom("lanes", readLanes)
      .fields(AERO_NAMED(RaceCircuit, windowSegment))
      .field("windowAlong", &RaceCircuit::windowAlong, engine::inRange(0.0f, 1.0f));
  using P = PlayerRaceScript;
  // The player and the opponents' AiData both register a Respawn operation, each bound to its own
  // class.
  r.add<P>("PlayerRaceScript")
      .fields(AERO_NAMED(P, DstanceFromPoint, NOS, PathGroup))
      .ops(AERO_NAMED(P, Respawn, MakingNitroFalse));
  r.add<FinishLine>("FinishLine").fields(AERO_NAMED(FinishLine, position));
  r.add<AiData>("AiData").fields(AERO_NAMED(AiData, carMaterials, NOS)).ops(AERO_NAMED(AiData, Respawn));
  r.add<OpponentFollow>("OpponentFollow").fields(AERO_NAMED(OpponentFollow, target, opponentMaterial));
}

}  // namespace

void registerRaceTypes(engine::TypeRegistry& registry) {
  registerRaceModeIGM(registry);
  // Only the references are registered. The path, tracks and places are private and are rebuilt
  // while the race runs.
  registry.add<RacePosition>("RacePosition")
      .fields(AERO_NAMED(RacePosition, manager, readout, completeResult, failResult, lapBar));
  registerLevelData(registry);
  registerTrackBehaviours(registry);
}

}  // namespace game

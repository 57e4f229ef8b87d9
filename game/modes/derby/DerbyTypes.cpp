// Type registration of the derby mode: the controller, the arena data, the cars' scripts and the boxes.
#include "game/modes/derby/DerbyTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/foundation/LevelController.h"
#include "game/modes/derby/BoxExplosion.h"
#include "game/modes/derby/DerbyBot.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"
#include "game/modes/derby/PlayerDerbyScript.h"
#include "game/modes/derby/aiDerbyScript.h"

namespace game {

namespace {

// The fields are the scene references and the number of chances; what the controller fills in
// while running, such as AICar, positionpanel and respawingtime, is left out. The ops take no
// arguments, so RemoveCar, which needs a car, is not among them.
void registerDerbyModeIGM(engine::TypeRegistry& r) {
  using M = DerbyModeIGM;
  r.add<M>("DerbyModeIGM")
      .inherits(LevelController::registerType(r))
      .fields(AERO_NAMED(M, chaseCamera, LevlesScript, PlayerVehicles, OpponentPlayers, position, healthobject,
                         positionCanvas, timeFinishedPanel, noRewardPanel, CrackPanel, StartRaceText, CarsLeftText,
                         ChancesLeftText, HealthImage, enviornmentMeshRenderer, enviornmentMaterial, TotalChancesleft))
      .ops(AERO_NAMED(M, startTheRace, NextLevel, camAngleChange, ResetCar, ExtraTimeBTN, StartChasing, playerHit,
                      MissionFail, showCarckPanel, startSpawnHealthObj, chasePlayer, ShowLevelComplete, HideText,
                      HideCrackPanel, bannerShow, showlevelcompletead));
}

void registerArenaAndCars(engine::TypeRegistry& r) {
  using L = LevelDataDerbyModeScript;
  // Lists every member of the arena data, so a setting added to the class needs adding here too.
  r.add<L>("LevelDataDerbyModeScript")
      .fields(AERO_NAMED(L, spawnPoint, HealthSpawnPoint, totalAICars, LevelTimer, waypoints, enviornmentno,
                         respawningTime, Aispeed, nextwaypoinypassRadius));
  using A = aiDerbyScript;
  // The body, driver and car controller are not listed because start() looks them up on the car.
  // healthImage is listed, but spawnPanel replaces it when the opponent gets a panel with a
  // follower.
  r.add<A>("aiDerbyScript")
      .fields(AERO_NAMED(A, healthImage, Health, DecreasingValue, SmokeBlast, Smoke, fireSmoke))
      .ops(AERO_NAMED(A, RemoveCar, Cancelscore, Respawn));
  using P = PlayerDerbyScript;
  r.add<P>("PlayerDerbyScript")
      .fields(AERO_NAMED(P, Health, SmokeBlast, Smoke, fireSmoke))
      .ops(AERO_NAMED(P, RemoveCar));
  // Only the two tuning values are registered; the map, route, target and timers are the bot's
  // private running state.
  r.add<DerbyBot>("DerbyBot").fields(AERO_NAMED(DerbyBot, repairBelow, backOffTime));
  r.add<BoxExplosion>("BoxExplosion")
      .fields(AERO_NAMED(BoxExplosion, ShatterBox))
      .ops(AERO_NAMED(BoxExplosion, Explode));
}

}  // namespace

// The only function here visible to other files; the two helpers it calls are local to this one.
void registerDerbyTypes(engine::TypeRegistry& registry) {
  registerDerbyModeIGM(registry);
  registerArenaAndCars(registry);
}

}  // namespace game

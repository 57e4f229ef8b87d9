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

// Lists what can be reached by name: fields for values set from outside and ops for calls. The
// strings keep the members' spelling, and renaming one breaks whatever looks it up. Run-time state
// such as AICar, startGame and won_ is left out. TotalChancesleft is listed, so its 1000 is only a
// default.
void registerDerbyModeIGM(engine::TypeRegistry& r) {
  using M = DerbyModeIGM;
  // The base is registered inside the argument of inherits, so no earlier call is needed for it.
  // The last op, showlevelcompletead, is a member inherited from that base.
  r.add<M>("DerbyModeIGM")
      .inherits(LevelController::registerType(r))
      .field("chaseCamera", &M::chaseCamera)
      .field("LevlesScript", &M::LevlesScript)
      .field("PlayerVehicles", &M::PlayerVehicles)
      .field("OpponentPlayers", &M::OpponentPlayers)
      .field("position", &M::position)
      .field("healthobject", &M::healthobject)
      .field("positionCanvas", &M::positionCanvas)
      .field("timeFinishedPanel", &M::timeFinishedPanel)
      .field("noRewardPanel", &M::noRewardPanel)
      .field("CrackPanel", &M::CrackPanel)
      .field("StartRaceText", &M::StartRaceText)
      .field("CarsLeftText", &M::CarsLeftText)
      .field("ChancesLeftText", &M::ChancesLeftText)
      .field("HealthImage", &M::HealthImage)
      .field("enviornmentMeshRenderer", &M::enviornmentMeshRenderer)
      .field("enviornmentMaterial", &M::enviornmentMaterial)
      .field("TotalChancesleft", &M::TotalChancesleft)
      .op("startTheRace", &M::startTheRace)
      .op("NextLevel", &M::NextLevel)
      .op("camAngleChange", &M::camAngleChange)
      .op("ResetCar", &M::ResetCar)
      .op("ExtraTimeBTN", &M::ExtraTimeBTN)
      .op("StartChasing", &M::StartChasing)
      .op("playerHit", &M::playerHit)
      .op("MissionFail", &M::MissionFail)
      .op("showCarckPanel", &M::showCarckPanel)
      .op("startSpawnHealthObj", &M::startSpawnHealthObj)
      .op("chasePlayer", &M::chasePlayer)
      .op("ShowLevelComplete", &M::ShowLevelComplete)
      .op("HideText", &M::HideText)
      .op("HideCrackPanel", &M::HideCrackPanel)
      .op("bannerShow", &M::bannerShow)
      .op("showlevelcompletead", &M::showlevelcompletead);
}

// Covers the arena data, the scripts of both kinds of car, the bot and the box; none of these
// entries names a base.
void registerArenaAndCars(engine::TypeRegistry& r) {
  using L = LevelDataDerbyModeScript;
  // The lists depend on totalAICars: spawnPoint needs one entry more than that, for the player,
  // and waypoints needs one for each opponent. Four opponents thus take five poses and four
  // routes.
  r.add<L>("LevelDataDerbyModeScript")
      .field("spawnPoint", &L::spawnPoint)
      .field("HealthSpawnPoint", &L::HealthSpawnPoint)
      .field("totalAICars", &L::totalAICars)
      .field("LevelTimer", &L::LevelTimer)
      .field("waypoints", &L::waypoints)
      .field("enviornmentno", &L::enviornmentno)
      .field("respawningTime", &L::respawningTime)
      .field("Aispeed", &L::Aispeed)
      .field("nextwaypoinypassRadius", &L::nextwaypoinypassRadius);
  using A = aiDerbyScript;
  // A healthImage set through this entry is replaced when spawnPanel gives the car a panel with a
  // follower. The vehicleDestroyed flag, which DerbyBot reads to skip wrecks, is not listed.
  r.add<A>("aiDerbyScript")
      .field("healthImage", &A::healthImage)
      .field("Health", &A::Health)
      .field("DecreasingValue", &A::DecreasingValue)
      .field("SmokeBlast", &A::SmokeBlast)
      .field("Smoke", &A::Smoke)
      .field("fireSmoke", &A::fireSmoke)
      .op("RemoveCar", &A::RemoveCar)
      .op("Cancelscore", &A::Cancelscore)
      .op("Respawn", &A::Respawn);
  using P = PlayerDerbyScript;
  r.add<P>("PlayerDerbyScript")
      .field("Health", &P::Health)
      .field("SmokeBlast", &P::SmokeBlast)
      .field("Smoke", &P::Smoke)
      .field("fireSmoke", &P::fireSmoke)
      .op("RemoveCar", &P::RemoveCar);
  // The bot's two tuning values. Health must be below repairBelow, so with 61 a car at 60 goes for
  // a pickup and one at 61 does not. A backOffTime of 0 turns off the retreat after a ram and the
  // one for being too close, but not the fixed 1 s of reverse when stuck.
  r.add<DerbyBot>("DerbyBot").field("repairBelow", &DerbyBot::repairBelow).field("backOffTime", &DerbyBot::backOffTime);
  r.add<BoxExplosion>("BoxExplosion")
      .field("ShatterBox", &BoxExplosion::ShatterBox)
      .op("Explode", &BoxExplosion::Explode);
}

}  // namespace

// The one function other code can call; the two helpers are local to this source. A new derby type
// has to be added to one of them to be registered through here.
void registerDerbyTypes(engine::TypeRegistry& registry) {
  registerDerbyModeIGM(registry);
  registerArenaAndCars(registry);
}

}  // namespace game

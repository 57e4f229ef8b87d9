// Type registration of the race mode: the controller and its level data, and the track behaviours.
#include "game/modes/race/RaceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/AIDriver.h"
#include "game/modes/race/AiData.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/OpponentFollow.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceControllerTypes.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

namespace {

// Binds text names to the fields and operations of the race mode's track behaviours, while the
// controller types are registered by a function of their own. The public entry point runs both on
// the same registry.
void registerTrackTypes(engine::TypeRegistry& r) {
  using P = PlayerRaceScript;
  // Each name is a separate string beside its member pointer, so renaming a member in C++ leaves
  // the registered name unchanged. Only members listed here can be reached through the registry
  // entry.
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

// Call this once per registry to add both groups of race types.
void registerRaceTypes(engine::TypeRegistry& registry) {
  registerRaceControllerTypes(registry);
  registerTrackTypes(registry);
}

}  // namespace game

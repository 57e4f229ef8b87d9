// Type registration of the bike mode: the level controller, the rider's behaviour and the free ride.
#include "game/modes/bike/BikeTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/track/CityBuilder.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "game/foundation/CourseLevelController.h"
#include "game/foundation/LevelDataScript.h"
#include "game/modes/bike/BikeColliderController.h"
#include "game/modes/bike/BikeModeManager.h"
#include "game/modes/bike/FreeRideRider.h"
#include "game/modes/bike/GameManagerSceneDayBike.h"

namespace game {

namespace {

// Makes the bike mode's components known to the engine's type registry by string name, together
// with the fields and operations listed for them. registerBikeTypes is the entry point and passes
// one registry through three helpers: level controller, rider, then the free ride with its two
// types. Both controllers hand inherits() the result of their base's own registerType call.
void registerBikeModeManager(engine::TypeRegistry& r) {
  using M = BikeModeManager;
  r.add<M>("BikeModeManager")
      .inherits(CourseLevelController::registerType(r))
      .fields(AERO_NAMED(M, ShowAdAfter3Sec, cameraObject, followCamera, LevlesScript, PlayerBikes))
      .ops(AERO_NAMED(M, LevelFinished, move_To_New_Scene, ShowingAdsAfter3SecMsg, SkipBtn, NextLevel, camAngleChange,
                      ResetCar, LevelFail, ShowLevelComplete, ShowAd));
}

void registerRider(engine::TypeRegistry& r) {
  using B = BikeColliderController;
  // DstanceFromPoint is not declared in BikeColliderController, so it comes from PathProgress. The
  // rider's references are left out; start() finds them in the scene.
  r.add<B>("BikeColliderController")
      .fields(AERO_NAMED(B, DstanceFromPoint))
      .ops(AERO_NAMED(B, Respawn, removeWaypoint, HidingCHeckPointImage));
}

void registerFreeRide(engine::TypeRegistry& r) {
  using G = GameManagerSceneDayBike;
  // timer is listed but minutes and seconds are not: countRidingTime derives both from it every
  // frame.
  r.add<G>("GameManagerSceneDayBike")
      .inherits(LevelScene::registerType(r))
      .fields(AERO_NAMED(G, rateUs, ShowAdAfter3Sec, timer))
      .ops(AERO_NAMED(G, PauseButton, ResumeButton, RestartLevel, LoadScene, rateUS, ShowAd, bannerShowRectangle,
                      bannerHideRect));
  r.add<FreeRideRider>("FreeRideRider")
      .fields(AERO_NAMED(FreeRideRider, city, followCamera, fallHeight))
      .ops(AERO_NAMED(FreeRideRider, backOnStreet));
}

}  // namespace

void registerBikeTypes(engine::TypeRegistry& registry) {
  registerBikeModeManager(registry);
  registerRider(registry);
  registerFreeRide(registry);
}

}  // namespace game

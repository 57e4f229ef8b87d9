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

void registerBikeModeManager(engine::TypeRegistry& r) {
  using M = BikeModeManager;
  r.add<M>("BikeModeManager")
      .inherits(CourseLevelController::registerType(r))
      .field("ShowAdAfter3Sec", &M::ShowAdAfter3Sec)
      .field("cameraObject", &M::cameraObject)
      .field("followCamera", &M::followCamera)
      .field("LevlesScript", &M::LevlesScript)
      .field("PlayerBikes", &M::PlayerBikes)
      .op("LevelFinished", &M::LevelFinished)
      .op("move_To_New_Scene", &M::move_To_New_Scene)
      .op("ShowingAdsAfter3SecMsg", &M::ShowingAdsAfter3SecMsg)
      .op("SkipBtn", &M::SkipBtn)
      .op("NextLevel", &M::NextLevel)
      .op("camAngleChange", &M::camAngleChange)
      .op("ResetCar", &M::ResetCar)
      .op("LevelFail", &M::LevelFail)
      .op("ShowLevelComplete", &M::ShowLevelComplete)
      .op("ShowAd", &M::ShowAd);
}

void registerRider(engine::TypeRegistry& r) {
  using B = BikeColliderController;
  r.add<B>("BikeColliderController")
      .field("DstanceFromPoint", &B::DstanceFromPoint)
      .op("Respawn", &B::Respawn)
      .op("removeWaypoint", &B::removeWaypoint)
      .op("HidingCHeckPointImage", &B::HidingCHeckPointImage);
}

void registerFreeRide(engine::TypeRegistry& r) {
  using G = GameManagerSceneDayBike;
  r.add<G>("GameManagerSceneDayBike")
      .inherits(LevelScene::registerType(r))
      .field("rateUs", &G::rateUs)
      .field("ShowAdAfter3Sec", &G::ShowAdAfter3Sec)
      .field("timer", &G::timer)
      .op("PauseButton", &G::PauseButton)
      .op("ResumeButton", &G::ResumeButton)
      .op("RestartLevel", &G::RestartLevel)
      .op("LoadScene", &G::LoadScene)
      .op("rateUS", &G::rateUS)
      .op("ShowAd", &G::ShowAd)
      .op("bannerShowRectangle", &G::bannerShowRectangle)
      .op("bannerHideRect", &G::bannerHideRect);
  r.add<FreeRideRider>("FreeRideRider")
      .field("city", &FreeRideRider::city)
      .field("followCamera", &FreeRideRider::followCamera)
      .field("fallHeight", &FreeRideRider::fallHeight)
      .op("backOnStreet", &FreeRideRider::backOnStreet);
}

}  // namespace

void registerBikeTypes(engine::TypeRegistry& registry) {
  registerBikeModeManager(registry);
  registerRider(registry);
  registerFreeRide(registry);
}

}  // namespace game

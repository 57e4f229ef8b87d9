// Bike level controller: set-up, preview, finish, reward, unlock, chain, pause, leaving and ads.
#include "game/modes/bike/BikeModeManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/Respawnable.h"
#include "game/foundation/SceneObjects.h"
#include "game/foundation/StoredChoice.h"
#include "game/modes/bike/BikeColliderController.h"

namespace game {

namespace {

constexpr int kAnalyticsMemoryMB = 950;  // bike events need more than this
constexpr int kAdMemoryMB = 1024;
constexpr const char* kCityScene = "Scene Day Bike";
constexpr const char* kCityCheck = "stayIfTheCityFails";

}  // namespace

// --- Small accessors ------------------------------------------------------------------------

LevelDataScript* BikeModeManager::level() const {
  // Guards an index that may be out of range, for instance when the scene lists no levels. Callers
  // must expect null here, and also when the entry's object is gone.
  if (currentLevel < 0 || currentLevel >= levelCount()) return nullptr;
  return LevlesScript[static_cast<size_t>(currentLevel)].get();
}

// Looked up afresh on each call through Player, so it is null until spawnBike() has succeeded.
BikeColliderController* BikeModeManager::rider() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<BikeColliderController>() : nullptr;
}

BikeModeManager::BikeModeManager()
    : CourseLevelController(
          Flow{"Bike", kAnalyticsMemoryMB, kAdMemoryMB, 0.5f, Leaving{true, true}, false, &LevelCompleteboolad}) {}

// --- Lifecycle ---------------------------------------------------------------------------------

void BikeModeManager::onEnable() {
  LevelController::onEnable();
  // NextLevel() raises this flag once the following scene has been accepted.
  if (LevelCompleteboolad) showlevelcompletead();
}

void BikeModeManager::start() {
  runClock();
  setFarClip(cameraObject.get());
  setKey(keys::rewardWacthed, 0);
  setMasterVolume(1.0f);
  setUpLevel();
  spawnBike();
  HideObjects();
  startPreview();
  CheckSound();
  SceneObjects::show(MissionFailPanel, false);
  sendEvent("_start");
  findAdControllers();
  SceneObjects::show(loadingScreen, false);
  // The previous bike level's Next left the loading spinner running.
  stopBusyIndicator();
  startBannerHiding();
  pointAtSkipButton(2);
  askForControlsOnce();
  scheduleLevelLoadAd();
}

// Turns the stored choice into a live level: activates its object and copies its start pose and
// timer. On failure spawnPoint keeps the value it had, and start() carries on regardless.
void BikeModeManager::setUpLevel() {
  Prefs prefs(world());
  currentLevel = StoredChoice::level(prefs, 0, levelCount() - 1, "BikeModeManager");
  LevelDataScript* data = level();
  if (!data) {
    spdlog::error("BikeModeManager: no level data for level {} ({} levels)", currentLevel, levelCount());
    return;
  }
  data->gameObject().setActive(true);
  spawnPoint = data->spawnPoint;
  timer = data->LevelTimer;
}

void BikeModeManager::spawnBike() {
  engine::GameObject* at = spawnPoint.get();
  // Bikes are chosen by level index, so PlayerBikes needs an entry for each level in LevlesScript;
  // a level without one starts with no bike.
  if (currentLevel < 0 || currentLevel >= static_cast<int>(PlayerBikes.size()) || !at) {
    spdlog::error("BikeModeManager: no bike template or no start pose for level {}", currentLevel);
    return;
  }
  engine::GameObject* bike = world().instantiate(PlayerBikes[static_cast<size_t>(currentLevel)].name,
                                                 at->transform().position(), at->transform().rotation());
  Player = bike ? bike->ref() : engine::Ref<engine::GameObject>();
  if (engine::BikeFollowCamera* cam = followCamera.get(); cam && bike) cam->setTarget(bike);
}

// Following is switched off before the camera is attached to the level's mount, so that the follow
// logic does not pull it away. The camera looks 35 degrees down from there until SkipBtn()
// releases it.
void BikeModeManager::startPreview() {
  engine::BikeFollowCamera* cam = followCamera.get();
  if (cam) cam->setFollowing(false);
  SceneObjects::show(SkipButton, true);
  LevelDataScript* data = level();
  engine::GameObject* mount = data ? data->CameraPosition.get() : nullptr;
  if (cam && mount)
    cam->gameObject().attachTo(*mount, glm::vec3(0.0f), engine::Transform::quatFromEuler({35.0f, 0.0f, 0.0f}));
}

void BikeModeManager::update() {
  consumeReward();
  if (useTimer && !GameFinished) SceneObjects::setText(TimeShow, "UNLIMITED");
}

void BikeModeManager::consumeReward() {
  const int reward = getKey(keys::rewardWacthed);
  if (reward == 1) {
    SceneObjects::show(RewardAdPanel, false);
    respawnRider();
    setKey(keys::rewardWacthed, 0);
  } else if (reward == 2) {
    noReward();
  }
}

void BikeModeManager::lateUpdate() {
  LevelController::lateUpdate();
  if (!GameFinished) return;
  engine::BikeFollowCamera* cam = followCamera.get();
  engine::GameObject* bike = Player.get();
  // After the finish the camera no longer follows but keeps turning towards the bike. This runs in
  // lateUpdate, after the frame's update has run.
  if (cam && bike) cam->transform().lookAt(bike->transform().position(), glm::vec3(0, 1, 0));
}

// --- Preview and riding -------------------------------------------------------------------------

void BikeModeManager::SkipBtn() {
  engine::BikeFollowCamera* cam = followCamera.get();
  if (cam) cam->gameObject().setParent(nullptr);
  SceneObjects::show(SkipButton, false);
  ShowObjects();
  if (cam) cam->setFollowing(true);
  useTimer = true;
  if (LevelDataScript* data = level()) SceneObjects::show(data->CameraPosition, false);
  showTutorialIfNew();
}

// --- Finish -----------------------------------------------------------------------------------------

void BikeModeManager::LevelFinished() {
  engine::BikeFollowCamera* cam = followCamera.get();
  if (cam) cam->setFollowing(false);
  LevelDataScript* data = level();
  finishInView(keys::firstAttempt(currentLevel), cam ? &cam->transform() : nullptr,
               data ? data->finishCameraTargetPosition.get() : nullptr, [this] { ShowLevelComplete(); });
}

void BikeModeManager::ShowLevelComplete() {
  // A bike rolling through the finish again calls the finish again; the level pays once.
  if (completed_) return;
  completed_ = true;
  if (currentLevel > 3) {
    setKey(keys::modelocksderby, 1);
    SceneObjects::show(modeDialogue, true);
  }
  SceneObjects::show(MissionCompletePanel, true);
  useTimer = false;
  payPoints(currentLevel < 4 ? 100 : 600);
  raiseProgress(keys::unlockedBikeModes, levelCount());
  stopBannerHiding();
  countRateUs();
  stopClock();
}

// --- Volumes on the course --------------------------------------------------------------------------

void BikeModeManager::move_To_New_Scene() {
  SceneObjects::show(loadingScreen, true);
  const int before = getKey(keys::moveToCity);
  setKey(keys::moveToCity, 1);
  if (!world().loadScene(kCityScene)) return stayOnTheRide(before);
  // A city file that is there but does not build fails only when the load is applied at the end
  // of the frame; this scene then still runs a frame later, and the routine (destroyed with the
  // scene when the city comes) puts the ride back.
  stopRoutine(kCityCheck);
  startRoutine(stayIfTheCityFails(before), kCityCheck);
}

engine::Routine BikeModeManager::stayIfTheCityFails(int moveToCityBefore) {
  co_await engine::nextFrame();
  co_await engine::nextFrame();
  stayOnTheRide(moveToCityBefore);
}

// The loading screen goes and the ride is paused on its own pause panel (resume, restart, home);
// the menu is not sent to a city that never came.
void BikeModeManager::stayOnTheRide(int moveToCityBefore) {
  const std::string& why = world().lastLoadError();
  spdlog::error("BikeModeManager: the scene \"{}\" could not be loaded{}{}; the ride stays", kCityScene,
                why.empty() ? "" : ": ", why);
  setKey(keys::moveToCity, moveToCityBefore);
  SceneObjects::show(loadingScreen, false);
  if (!IsAlreadyPaused) PauseButton(SceneObjects::byName(world(), "PausePanel").get());
}

void BikeModeManager::ShowingAdsAfter3SecMsg() {
  // On a device below the limit neither the notice nor the ad request happens.
  if (memoryMB() < kAdMemoryMB) return;
  SceneObjects::show(ShowAdAfter3Sec, true);
  invoke("ShowAd", 2.0, [this] { ShowAd(); });
}

void BikeModeManager::ShowAd() {
  // No ad is shown from here: the key only records the request, and the notice goes away after its
  // two seconds.
  setKey(keys::loadAdCallDB, 1);
  SceneObjects::show(ShowAdAfter3Sec, false);
}

// --- Advertisements ---------------------------------------------------------------------------------------

void BikeModeManager::LevelFail() {
  // Failing level index 0 or 1 leaves no ad request.
  if (currentLevel >= 2) setKey(keys::lvlFailedAdCallDB, 1);
}

// --- Leaving -------------------------------------------------------------------------------------------------

void BikeModeManager::NextLevel() {
  // After the last bike level the derby mode follows, from its first level.
  const bool last = currentLevel + 1 > levelCount() - 1;
  const engine::Scene* active = world().activeScene();
  // The next scene is asked for before anything changes: when it cannot be loaded the result
  // panel stays as it was, and Restart and Next still act on the level just played.
  const bool loading = last ? world().loadScene("DerbyMode") : active && world().loadScene(active->buildIndex());
  if (!loading) {
    spdlog::warn("BikeModeManager: the scene after level {} cannot be loaded; the result panel stays", currentLevel);
    return;
  }
  leave();
  LevelCompleteboolad = true;
  if (auto* busy = world().service<engine::BusyIndicator>()) {
    busy->setStyle(engine::BusyIndicator::Style::Small);
    busy->start();
  }
  // On the last level this value lies past the end of the bike levels, so the branch below
  // replaces it with 1. Otherwise only the stored level moves on and the member keeps the level
  // just played.
  setKey(keys::currentLevel, currentLevel + 1);
  if (last) {
    currentLevel = 1;
    setKey(keys::currentLevel, 1);
  }
  sendEvent("_load");
}

// --- Other buttons ---------------------------------------------------------------------------------------------

void BikeModeManager::camAngleChange() {
  // A car chase camera, when the scene has one; the bike's own camera keeps its framing.
  switchFraming(world().findObjectOfType<engine::ChaseCamera>(), {8.5f, 4.0f}, {8.0f, 4.0f});
}

void BikeModeManager::ResetCar() { respawnRider(); }

void BikeModeManager::respawnRider() {
  engine::GameObject* bike = Player.get();
  if (!bike) return;
  // A bike carrying the stunt player script respawns through it; the level bikes put their
  // rider back at the last path point reached.
  if (auto* own = bike->getComponent<Respawnable>()) return own->Respawn();
  if (BikeColliderController* r = rider()) r->Respawn();
}

}  // namespace game

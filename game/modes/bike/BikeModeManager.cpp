// Bike level controller: set-up, preview, finish, reward, unlock, chain, pause, leaving and ads.
#include "game/modes/bike/BikeModeManager.h"

#include <spdlog/spdlog.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/render/Camera.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/AppLinks.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RateUs.h"
#include "game/foundation/RewardOccasion.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/bike/BikeColliderController.h"
#include "game/modes/stunt/LevelDataScript.h"
#include "game/modes/stunt/PlayerScript.h"

namespace game {

namespace {

constexpr const char* kBannerHiding = "bannerHideRectanlgeRepeat";
constexpr int kAnalyticsMemoryMB = 950;  // bike events need more than this
constexpr int kAdMemoryMB = 1024;

void setVolume(const engine::Ref<engine::AudioSource>& a, float v) {
  if (engine::AudioSource* s = a.get()) s->volume = v;
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

}  // namespace

// --- Small accessors ------------------------------------------------------------------------

LevelDataScript* BikeModeManager::level() const {
  if (currentLevel < 0 || currentLevel >= levelCount()) return nullptr;
  return LevlesScript[static_cast<size_t>(currentLevel)].get();
}

BikeColliderController* BikeModeManager::rider() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<BikeColliderController>() : nullptr;
}

int BikeModeManager::getKey(const std::string& key) const { return Prefs(world()).get(key); }
void BikeModeManager::setKey(const std::string& key, int value) { Prefs(world()).set(key, value); }

int BikeModeManager::memoryMB() const {
  auto* d = world().service<engine::DeviceProfile>();
  return d ? d->memoryMB : 0;
}

bool BikeModeManager::analyticsAllowed() { return memoryMB() > kAnalyticsMemoryMB; }

void BikeModeManager::setMasterVolume(float v) {
  if (auto* m = world().service<engine::AudioMixer>()) m->setGlobalVolume(v);
}

void BikeModeManager::setTimeScale(double scale) { world().time().timeScale = scale; }

std::string BikeModeManager::levelEvent(int level, const std::string& suffix) {
  return "Bike" + std::to_string(level) + suffix;
}

void BikeModeManager::sendEvent(const std::string& suffix) {
  if (analyticsAllowed()) CustomAnalytics::eventMessage(world(), levelEvent(currentLevel, suffix));
}

// --- Lifecycle ---------------------------------------------------------------------------------

void BikeModeManager::onEnable() {
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  if (LevelCompleteboolad) {
    setKey(keys::loadAdCallDB, 1);
    LevelCompleteboolad = false;
  }
}

void BikeModeManager::start() {
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  if (engine::GameObject* cam = cameraObject.get())
    if (auto* c = cam->getComponentInChildren<engine::Camera>(true)) c->farClip = memoryMB() > 2048 ? 500.0f : 300.0f;
  setKey(keys::rewardWacthed, 0);
  setMasterVolume(1.0f);
  setUpLevel();
  spawnBike();
  HideObjects();
  startPreview();
  CheckSound();
  SceneObjects::show(MissionFailPanel, false);
  sendEvent("_start");
  AdCallerScriptComboObj = engine::refTo(world().findObjectOfType<AdsCallerManager>());
  rectangleBannerAd_aa = engine::refTo(world().findObjectOfType<RectangleBannerAd_aa>());
  SceneObjects::show(loadingScreen, false);
  // The previous bike level's Next left the loading spinner running.
  if (auto* busy = world().service<engine::BusyIndicator>()) busy->stop();
  startBannerHiding();
  if (engine::GameObject* skip = SkipButton.get(); skip && currentLevel > 1)
    if (auto* anim = skip->getComponent<engine::AttentionAnimation>()) anim->setEnabled(true);
  const engine::Scene* active = world().activeScene();
  if (active && active->buildIndex() == 2 && getKey(keys::setControlDB) == 0) {
    SceneObjects::show(SetControls1stTime, true);
    setKey(keys::setControlDB, 1);
  }
  if (LevelLoadAd::LoadAdBool) invoke("ShowLevelLoadAd", 1.0, [this] { ShowLevelLoadAd(); });
}

void BikeModeManager::setUpLevel() {
  currentLevel = getKey(keys::currentLevel);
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
  if (currentLevel < 0 || currentLevel >= static_cast<int>(PlayerBikes.size()) || !at) {
    spdlog::error("BikeModeManager: no bike template or no start pose for level {}", currentLevel);
    return;
  }
  engine::GameObject* bike = world().instantiate(PlayerBikes[static_cast<size_t>(currentLevel)].name,
                                                 at->transform().position(), at->transform().rotation());
  Player = bike ? bike->ref() : engine::Ref<engine::GameObject>();
  if (engine::BikeFollowCamera* cam = followCamera.get(); cam && bike) cam->setTarget(bike);
}

void BikeModeManager::startPreview() {
  engine::BikeFollowCamera* cam = followCamera.get();
  if (cam) cam->setFollowing(false);
  SceneObjects::show(SkipButton, true);
  LevelDataScript* data = level();
  engine::GameObject* mount = data ? data->CameraPosition.get() : nullptr;
  if (cam && mount)
    cam->gameObject().attachTo(*mount, glm::vec3(0.0f), engine::Transform::quatFromEuler({35.0f, 0.0f, 0.0f}));
}

void BikeModeManager::CheckSound() {
  const int sound = getKey(keys::soundControl);
  if (sound != 0 && sound != 1) return;
  setVolume(BackGroundMusic, sound == 1 ? 0.5f : 0.0f);
  setVolume(ButtonClickSound, sound == 1 ? 1.0f : 0.0f);
  setVolume(ButtonBackSound, sound == 1 ? 1.0f : 0.0f);
}

void BikeModeManager::update() {
  consumeReward();
  if (useTimer && !GameFinished) setText(TimeShow, "UNLIMITED");
}

void BikeModeManager::consumeReward() {
  const int reward = getKey(keys::rewardWacthed);
  if (reward == 1) {
    SceneObjects::show(RewardAdPanel, false);
    respawnRider();
  } else if (reward == 2) {
    SceneObjects::show(noRewardPanel, true);
    SceneObjects::show(RewardAdPanel, false);
  } else {
    return;
  }
  setKey(keys::rewardWacthed, 0);
}

void BikeModeManager::lateUpdate() {
  if (IsAlreadyPaused) setTimeScale(0.0);
  if (!GameFinished) return;
  engine::BikeFollowCamera* cam = followCamera.get();
  engine::GameObject* bike = Player.get();
  if (cam && bike) cam->transform().lookAt(bike->transform().position(), glm::vec3(0, 1, 0));
}

void BikeModeManager::onApplicationPause(bool paused) { setTimeScale(paused || IsAlreadyPaused ? 0.0 : 1.0); }

void BikeModeManager::onDisable() {
  cancelInvoke();
  stopAllRoutines();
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
  if (getKey(keys::tutoshow) == 0) SceneObjects::show(tutoObjects, true);
}

void BikeModeManager::ShowObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, true);
}

void BikeModeManager::HideObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, false);
}

// --- Finish -----------------------------------------------------------------------------------------

void BikeModeManager::LevelFinished() {
  if (analyticsAllowed())
    CustomAnalytics::sendClear(world(), keys::firstAttempt(currentLevel), levelEvent(currentLevel, "_clear_1stattempt"),
                               levelEvent(currentLevel, "_clear_overall"));
  LevelDataScript* data = level();
  engine::GameObject* pose = data ? data->finishCameraTargetPosition.get() : nullptr;
  if (engine::BikeFollowCamera* cam = followCamera.get()) {
    cam->setFollowing(false);
    if (pose) cam->transform().setPositionAndRotation(pose->transform().position(), pose->transform().rotation());
  }
  GameFinished = true;
  if (SceneObjects::showing(MissionFailPanel)) SceneObjects::show(MissionFailPanel, false);
  HideObjects();
  invoke("ShowLevelComplete", 3.0, [this] { ShowLevelComplete(); });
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
  payReward();
  Prefs prefs(world());
  LevelProgress::raise(prefs, keys::unlockedBikeModes, currentLevel, levelCount());
  stopRoutine(kBannerHiding);
  countRateUs();
  IsAlreadyPaused = true;
  setTimeScale(0.0);
}

void BikeModeManager::payReward() {
  points += currentLevel < 4 ? 100 : 600;
  const int total = getKey(keys::totalPoints) + points;
  setKey(keys::totalPoints, total);
  setText(currentPoints, std::to_string(points));
  setText(TotalPoints, std::to_string(total));
}

void BikeModeManager::countRateUs() {
  Prefs prefs(world());
  if (RateUs::countOccasion(prefs)) return SceneObjects::show(rateUs, true);
  SceneObjects::show(rateUs, false);
  bannerShowRectangle();
}

// --- Volumes on the course --------------------------------------------------------------------------

void BikeModeManager::move_To_New_Scene() {
  SceneObjects::show(loadingScreen, true);
  setKey(keys::moveToCity, 1);
  world().loadScene("Scene Day Bike");
}

void BikeModeManager::ShowingAdsAfter3SecMsg() {
  if (memoryMB() < kAdMemoryMB) return;
  SceneObjects::show(ShowAdAfter3Sec, true);
  invoke("ShowAd", 2.0, [this] { ShowAd(); });
}

void BikeModeManager::ShowAd() {
  setKey(keys::loadAdCallDB, 1);
  SceneObjects::show(ShowAdAfter3Sec, false);
}

// --- Advertisements ---------------------------------------------------------------------------------------

void BikeModeManager::ShowLevelLoadAd() {
  if (memoryMB() > kAdMemoryMB) setKey(keys::loadAdCallDB, 1);
  LevelLoadAd::LoadAdBool = false;
}

void BikeModeManager::ExtraTimeBTN() {
  // The garage's occasions and the stunt fuel occasion are cleared, so the ad controller
  // answers this video with "RewardWacthed".
  RewardOccasion::forInLevel(false);
  setKey(keys::rewardAdCallDB, 1);
}

void BikeModeManager::ShowRewardAd() { SceneObjects::show(RewardAdPanel, true); }
void BikeModeManager::ShowNoRewardAd() { SceneObjects::show(noRewardPanel, true); }

void BikeModeManager::LevelFail() {
  if (currentLevel >= 2) setKey(keys::lvlFailedAdCallDB, 1);
}

engine::Routine BikeModeManager::bannerHideRectanlgeRepeat() {
  for (;;) {
    bannerHideRect();
    co_await engine::seconds(3.0);
  }
}

void BikeModeManager::startBannerHiding() {
  stopRoutine(kBannerHiding);
  startRoutine(bannerHideRectanlgeRepeat(), kBannerHiding);
}

void BikeModeManager::bannerShowRectangle() {
  if (SceneObjects::showing(rateUs)) return;
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->RequestBanner();
  if (RectangleBannerAd_aa* rect = rectangleBannerAd_aa.get()) rect->RequestBanner();
}

void BikeModeManager::bannerHideRect() {
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->HideBanner();
  if (RectangleBannerAd_aa* rect = rectangleBannerAd_aa.get()) rect->HideBanner();
}

// --- Pause ------------------------------------------------------------------------------------------------------

void BikeModeManager::PauseButton(engine::GameObject* panel) {
  sendEvent("_pause");
  if (panel) panel->setActive(true);
  stopRoutine(kBannerHiding);
  HideObjects();
  setKey(keys::loadAdCallDB, 1);
  bannerShowRectangle();
  setMasterVolume(0.0f);
  IsAlreadyPaused = true;
  setTimeScale(0.0);
}

void BikeModeManager::ResumeButton(engine::GameObject* panel) {
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  setMasterVolume(1.0f);
  sendEvent("_resume");
  if (panel) panel->setActive(false);
  ShowObjects();
  startBannerHiding();
  bannerHideRect();
}

// --- Leaving -------------------------------------------------------------------------------------------------

void BikeModeManager::leave() {
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  SceneObjects::show(loadingScreen, true);
  bannerHideRect();
}

void BikeModeManager::RestartLevel() {
  leave();
  if (!GameFinished) sendEvent("_restart");
  if (const engine::Scene* active = world().activeScene()) world().loadScene(active->buildIndex());
}

void BikeModeManager::LoadScene(const std::string& sceneName) {
  leave();
  world().loadScene(sceneName);
}

void BikeModeManager::modeSelectionClick() {
  setKey(keys::modeselection, 1);
  SceneObjects::show(loadingScreen, true);
  bannerHideRect();
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  world().loadScene(1);
}

void BikeModeManager::NextLevel() {
  SceneObjects::show(loadingScreen, true);
  setTimeScale(1.0);
  IsAlreadyPaused = false;
  LevelCompleteboolad = true;
  if (auto* busy = world().service<engine::BusyIndicator>()) {
    busy->setStyle(engine::BusyIndicator::Style::Small);
    busy->start();
  }
  setKey(keys::currentLevel, currentLevel + 1);
  if (currentLevel + 1 > levelCount() - 1) {
    // After the last bike level the derby mode follows, from its first level.
    currentLevel = 1;
    setKey(keys::currentLevel, 1);
    if (!world().loadScene("DerbyMode")) {
      // The player is not left behind a loading screen: the result panel stays usable.
      SceneObjects::show(loadingScreen, false);
      if (auto* busy = world().service<engine::BusyIndicator>()) busy->stop();
    }
  } else if (const engine::Scene* active = world().activeScene()) {
    world().loadScene(active->buildIndex());
  }
  sendEvent("_load");
  bannerHideRect();
}

// --- Other buttons ---------------------------------------------------------------------------------------------

void BikeModeManager::rateUS() {
  Prefs prefs(world());
  RateUs::rated(prefs);
  AppLinks::open(world(), AppLinks::gameStore);
}

void BikeModeManager::ownadClick() {
  SceneObjects::show(ownAd, false);
  AppLinks::open(world(), AppLinks::promoted(1));
}

void BikeModeManager::ownadCloseClick() { SceneObjects::show(ownAd, false); }

void BikeModeManager::camAngleChange() {
  // A car chase camera, when the scene has one; the bike's own camera keeps its framing.
  if (auto* chase = world().findObjectOfType<engine::ChaseCamera>()) {
    chase->SetFollowDistance(camAngle ? 8.5f : 8.0f);
    chase->SetFollowHeight(4.0f);
  }
  camAngle = !camAngle;
}

void BikeModeManager::ResetCar() { respawnRider(); }

void BikeModeManager::respawnRider() {
  engine::GameObject* bike = Player.get();
  if (!bike) return;
  // A bike carrying the stunt player script respawns through it; the level bikes put their
  // rider back at the last path point reached.
  if (auto* stunt = bike->getComponent<PlayerScript>()) return stunt->Respawn();
  if (BikeColliderController* r = rider()) r->Respawn();
}

void BikeModeManager::ActivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(true);
}

void BikeModeManager::DeactivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
}

}  // namespace game

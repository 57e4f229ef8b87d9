// Stunt level controller: level set-up, intro, timer and fuel, finish, offers, pause, leaving.
#include "game/modes/stunt/IngameManager.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/render/Camera.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/AppLinks.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RateUs.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/stunt/LevelDataScript.h"
#include "game/modes/stunt/PlayerScript.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

constexpr glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
constexpr glm::vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float kExtraTime = 150.0f;
constexpr int kRefillPrice = 500;

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

// --- Small accessors ------------------------------------------------------------

int IngameManager::getKey(const std::string& key) const { return Prefs(world()).get(key); }
void IngameManager::setKey(const std::string& key, int value) { Prefs(world()).set(key, value); }

int IngameManager::memoryMB() const {
  auto* d = world().service<engine::DeviceProfile>();
  return d ? d->memoryMB : 0;
}

void IngameManager::setMasterVolume(float v) {
  if (auto* m = world().service<engine::AudioMixer>()) m->setGlobalVolume(v);
}

std::string IngameManager::levelEvent(const std::string& suffix) const {
  return "stunt" + std::to_string(currentLevel) + suffix;
}

void IngameManager::sendEvent(const std::string& suffix) { CustomAnalytics::eventMessage(world(), levelEvent(suffix)); }

engine::CarController* IngameManager::playerCar() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<engine::CarController>() : nullptr;
}

PlayerScript* IngameManager::playerScript() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<PlayerScript>() : nullptr;
}

engine::RigidBody* IngameManager::playerBody() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<engine::RigidBody>() : nullptr;
}

engine::Image* IngameManager::fuelGauge() const {
  LevelDataScript* level = levelscript.get();
  return level ? level->FuelImg.get() : nullptr;
}

void IngameManager::setWheelSteering(bool on) { engine::SteeringSettings::of(world()).SetWheelSteering(on); }
void IngameManager::setTiltSteering(bool on) { engine::SteeringSettings::of(world()).SetTiltSteering(on); }

// --- Lifecycle -------------------------------------------------------------------

void IngameManager::awake() {
  currentLevel = getKey(keys::currentLevel);
  world().loadScene("FirstModeLevel" + std::to_string(currentLevel), engine::LoadMode::Additive);
}

void IngameManager::onEnable() {
  world().time().timeScale = 1.0;
  IsAlreadyPaused = false;
}

void IngameManager::onDisable() {
  cancelInvoke();
  stopAllRoutines();
}

void IngameManager::start() {
  world().time().timeScale = 1.0;
  IsAlreadyPaused = false;
  if (engine::GameObject* cam = MainCamera.get())
    if (auto* c = cam->getComponentInChildren<engine::Camera>(true)) c->farClip = memoryMB() > 2048 ? 500.0f : 300.0f;
  setKey(keys::rewardWacthed, 0);
  setMasterVolume(1.0f);
  startRoutine(SettingRemainingScene(), "SettingRemainingScene");
  SceneObjects::show(MissionFailPanel, false);
  sendEvent("_start");
  AdCallerScriptComboObj = engine::refTo(world().findObjectOfType<AdsCallerManager>());
  rectangleBannerAd_aa = engine::refTo(world().findObjectOfType<RectangleBannerAd_aa>());
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->randomscript = randomscript;
  if (auto* busy = world().service<engine::BusyIndicator>()) busy->stop();
  spdlog::info("Stop activity");
  startRoutine(bannerHideRectanlgeRepeat(), "bannerHideRectanlgeRepeat");
  if (engine::GameObject* skip = SkipButton.get(); skip && currentLevel >= 2)
    if (auto* anim = skip->getComponent<engine::AttentionAnimation>()) anim->setEnabled(true);
  const engine::Scene* active = world().activeScene();
  if (active && active->buildIndex() == 2 && getKey(keys::setControlDB) == 0) {
    SceneObjects::show(SetControls1stTime, true);
    setKey(keys::setControlDB, 1);
  }
  if (engine::AttentionAnimation* nos = NOS.get(); nos && currentLevel <= 3) nos->setEnabled(true);
  if (active && active->name() == "Game") invoke("ShowNosButton", 5.0, [this] { ShowNosButton(); });
  if (LevelCompleteboolad) invoke("showlevelcompletead", 1.0, [this] { showlevelcompletead(); });
  if (LevelLoadAd::LoadAdBool) invoke("ShowLevelLoadAd", 1.0, [this] { ShowLevelLoadAd(); });
}

void IngameManager::update() {
  pickUpRewardResults();
  CalculateTime();
  followNitroButton();
  const engine::Scene* active = world().activeScene();
  if (active && active->name() == "Game") nitroCameraAndSpeed();
  pickUpFuelReward();
}

void IngameManager::lateUpdate() {
  if (IsAlreadyPaused) world().time().timeScale = 0.0;
  if (!GameFinished) return;
  engine::GameObject* cam = MainCamera.get();
  engine::GameObject* player = Player.get();
  if (cam && player) cam->transform().lookAt(player->transform().position(), glm::vec3(0, 1, 0));
}

void IngameManager::onApplicationPause(bool paused) {
  world().time().timeScale = paused || IsAlreadyPaused ? 0.0 : 1.0;
}

// --- Level set-up and intro ---------------------------------------------------------

engine::Routine IngameManager::SettingRemainingScene() {
  co_await engine::seconds(3.0);
  SceneObjects::show(loadingScreen, false);
  engine::GameObject* levelRoot = world().findWithTag("level");
  levelscript = engine::refTo(levelRoot ? levelRoot->getComponent<LevelDataScript>() : nullptr);
  LevelDataScript* level = levelscript.get();
  if (!level) {
    spdlog::error("IngameManager: the level scene has no object tagged \"level\" with a LevelDataScript");
    co_return;
  }
  spawnPoint = level->spawnPoint;
  timer = level->LevelTimer;
  Fuel = level->FuelTime;
  SpawnPlayerVehicle();
  HideObjects();
  ShowEnviornment();
  CheckSound();
}

void IngameManager::SpawnPlayerVehicle() {
  const int index = getKey(keys::selectedVehicle);
  engine::GameObject* at = spawnPoint.get();
  if (index < 0 || index >= static_cast<int>(PlayerVehicles.size()) || !at) {
    spdlog::error("IngameManager: no vehicle template {} or no spawn point", index);
    return;
  }
  engine::GameObject* car = world().instantiate(PlayerVehicles[static_cast<size_t>(index)].name,
                                                at->transform().position(), at->transform().rotation());
  Player = car ? car->ref() : engine::Ref<engine::GameObject>();
  if (engine::ChaseCamera* chase = CarCamera.get(); chase && car) chase->SetCameraTarget(car);
}

void IngameManager::HideObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, false);
  setWheelSteering(false);
}

void IngameManager::ShowObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, true);
  if (useSteeringWheel) setWheelSteering(true);
}

void IngameManager::ShowEnviornment() {
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(false);
  SceneObjects::show(SkipButton, true);
  LevelDataScript* level = levelscript.get();
  engine::GameObject* cam = MainCamera.get();
  engine::GameObject* carrier = level ? level->CameraPosition.get() : nullptr;
  if (cam && carrier) cam->attachTo(*carrier, glm::vec3(0.0f), engine::Transform::quatFromEuler({35.0f, 0.0f, 0.0f}));
}

void IngameManager::CheckSound() {
  const int sound = getKey(keys::soundControl);
  if (sound != 0 && sound != 1) return;
  auto set = [](const engine::Ref<engine::AudioSource>& a, float v) {
    if (engine::AudioSource* s = a.get()) s->volume = v;
  };
  set(BackGroundMusic, sound == 1 ? 0.02f : 0.0f);
  set(ButtonClickSound, sound == 1 ? 1.0f : 0.0f);
  set(ButtonBackSound, sound == 1 ? 1.0f : 0.0f);
}

void IngameManager::SkipBtn() {
  if (engine::GameObject* cam = MainCamera.get()) cam->setParent(nullptr);
  SceneObjects::show(SkipButton, false);
  ShowObjects();
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(true);
  useTimer = true;
  useFuel = true;
  if (LevelDataScript* level = levelscript.get()) SceneObjects::show(level->CameraPosition, false);
  if (getKey(keys::tutoshow) == 0) SceneObjects::show(tutoObjects, true);
}

void IngameManager::ReactivateMoveUpwards() {
  LevelDataScript* level = levelscript.get();
  if (!level) return;
  for (auto& o : level->MOveUpwards)
    if (engine::GameObject* g = o.get(); g && !g->activeSelf()) g->setActive(true);
}

void IngameManager::ShowNosButton() {
  if (engine::AttentionAnimation* nos = NOS.get()) nos->gameObject().setActive(true);
}

void IngameManager::HidingCHeckPointImage() { SceneObjects::show(FuelFull, false); }

void IngameManager::showlevelcompletead() {
  setKey(keys::loadAdCallDB, 1);
  LevelCompleteboolad = false;
}

void IngameManager::ShowLevelLoadAd() {
  if (memoryMB() > 2048) setKey(keys::loadAdCallDB, 1);
  LevelLoadAd::LoadAdBool = false;  // the same value as MainMenuManager::LoadAdBool
}

// --- Timer and fuel ---------------------------------------------------------------------

void IngameManager::CalculateTime() {
  const float dt = static_cast<float>(world().time().deltaTime);
  if (useTimer && !GameFinished) countDown(dt);
  if (useFuel && !GameFinished) burnFuel(dt);
}

void IngameManager::setTimeColor(const glm::vec4& c) {
  if (engine::Text* t = TimeShow.get(); t && t->color != c) t->color = c;
}

void IngameManager::countDown(float dt) {
  timer -= dt;
  const int whole = static_cast<int>(timer);  // truncated toward zero
  minutes = whole / 60;
  seconds = whole % 60;
  if (engine::Text* t = TimeShow.get()) t->text = twoDigits(minutes) + ":" + twoDigits(seconds);
  if (timer > 0.0f && minutes == 0 && seconds <= 14)
    setTimeColor(kRed);
  else if (timer > 15.0f)
    setTimeColor(kGreen);
  if (timer <= 0.0f) TimeFinished();
}

void IngameManager::burnFuel(float dt) {
  engine::Image* gauge = fuelGauge();
  if (!gauge) return;
  if (gauge->fillAmount > 0.01f)
    gauge->setFillAmount(gauge->fillAmount - Fuel * dt);
  else
    FuelFinished();
}

void IngameManager::IncreasingFuelOfCar() {
  if (engine::Image* gauge = fuelGauge()) gauge->setFillAmount(gauge->fillAmount + 0.3f + gauge->fillAmount);
  if (memoryMB() > 1024) SceneObjects::show(FuelFull, true);
  if (engine::AudioSource* s = powersound.get()) s->play();
  invoke("HidingCHeckPointImage", 2.0, [this] { HidingCHeckPointImage(); });
}

void IngameManager::freezePlayer(bool frozen) {
  if (engine::RigidBody* body = playerBody()) body->setKinematic(frozen);
}

void IngameManager::TimeFinished() {
  SceneObjects::show(timeFinishedPanel, true);
  useTimer = false;
  HideObjects();
  freezePlayer(true);
  sendEvent("_timeover");
}

void IngameManager::FuelFinished() {
  SceneObjects::show(FuelFinishedPanel, true);
  HideObjects();
  useFuel = false;
  freezePlayer(true);
  sendEvent("_FuelFinished");
}

// --- Finish and level complete --------------------------------------------------------------

void IngameManager::LevelFinished() {
  CustomAnalytics::sendClear(world(), keys::firstAttempt(currentLevel), levelEvent("_clear_1stattempt"),
                             levelEvent("_clear_overall"));
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(false);
  LevelDataScript* level = levelscript.get();
  engine::GameObject* pose = level ? level->finishCameraTargetPosition.get() : nullptr;
  if (engine::GameObject* cam = MainCamera.get(); cam && pose)
    cam->transform().setPositionAndRotation(pose->transform().position(), pose->transform().rotation());
  GameFinished = true;
  if (SceneObjects::showing(MissionFailPanel)) SceneObjects::show(MissionFailPanel, false);
  HideObjects();
  invoke("ShowLevelComplete", 3.0, [this] { ShowLevelComplete(); });
}

void IngameManager::ShowLevelComplete() {
  const int N = currentLevel;
  if (getKey(keys::mode) != 0) {
    if (N >= 5 && getKey(keys::modelocksderby) == 0) {
      setKey(keys::modelocksderby, 1);
      SceneObjects::show(modeDialogue, true);
    }
  } else if (N >= 8 && getKey(keys::modelocks) == 0) {
    setKey(keys::modelocks, 1);
  }
  SceneObjects::show(MissionCompletePanel, true);
  useTimer = false;
  useFuel = false;
  CalculatePoints();
  UnlockNextLevel();
  stopRoutine("bannerHideRectanlgeRepeat");
  countRateUs();
  IsAlreadyPaused = true;
  world().time().timeScale = 0.0;
}

void IngameManager::CalculatePoints() {
  points += currentLevel <= 3 ? 100 : 600;
  const int total = getKey(keys::totalPoints) + points;
  setKey(keys::totalPoints, total);
  if (engine::Text* t = TotalPoints.get()) t->text = std::to_string(total);
  if (engine::Text* t = currentPoints.get()) t->text = std::to_string(points);
}

void IngameManager::UnlockNextLevel() {
  const std::string key = getKey(keys::mode) != 0 ? keys::unlockedHudelLevels : keys::unlockedLevels;
  Prefs prefs(world());
  LevelProgress::raise(prefs, key, currentLevel, static_cast<int>(LevlesScript.size()));
}

void IngameManager::countRateUs() {
  Prefs prefs(world());
  if (RateUs::countOccasion(prefs)) return SceneObjects::show(rateUs, true);
  SceneObjects::show(rateUs, false);
  bannerShowRectangle();
}

// --- Banners ------------------------------------------------------------------------------

engine::Routine IngameManager::bannerHideRectanlgeRepeat() {
  for (;;) {
    bannerHideRect();
    co_await engine::seconds(3.0);
  }
}

void IngameManager::bannerShowRectangle() {
  if (SceneObjects::showing(rateUs)) return;
  if (RectangleBannerAd_aa* rect = rectangleBannerAd_aa.get()) rect->RequestBanner();
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->RequestBanner();
}

void IngameManager::bannerHideRect() {
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->HideBanner();
  if (RectangleBannerAd_aa* rect = rectangleBannerAd_aa.get()) rect->HideBanner();
}

// --- Leaving --------------------------------------------------------------------------------

void IngameManager::leave() {
  SceneObjects::show(loadingScreen, true);
  bannerHideRect();
}

void IngameManager::RestartLevel() {
  leave();
  world().time().timeScale = 1.0;
  IsAlreadyPaused = false;
  if (!GameFinished) sendEvent("_restart");
  world().loadScene(world().activeScene()->buildIndex());
}

void IngameManager::LoadScene(const std::string& name) {
  leave();
  world().time().timeScale = 1.0;
  IsAlreadyPaused = false;
  world().loadScene(name);
}

void IngameManager::modeSelectionClick() {
  leave();
  setKey(keys::modeselection, 1);
  world().loadScene(1);
}

void IngameManager::NextLevel() {
  leave();
  world().time().timeScale = 1.0;
  LevelCompleteboolad = true;
  startRoutine(Load(), "Load");
}

engine::Routine IngameManager::Load() {
  if (auto* busy = world().service<engine::BusyIndicator>()) {
    busy->setStyle(engine::BusyIndicator::Style::Small);
    busy->start();
  }
  spdlog::info("loading_activity on next button");
  setKey(keys::currentLevel, currentLevel + 1);
  const engine::Scene* active = world().activeScene();
  if (currentLevel + 1 <= levelCount()) {
    world().loadScene(active->buildIndex());
  } else {
    const bool stunt = active->name() == "Game";
    currentLevel = 1;
    setKey(keys::currentLevel, 1);
    world().loadScene(stunt ? "SecondMode" : "Game");
  }
  co_return;
}

// --- Per-frame reward results and nitro ----------------------------------------------------

void IngameManager::pickUpRewardResults() {
  const int result = getKey(keys::rewardWacthed);
  if (result == 1) {
    ShowObjects();
    useTimer = true;
    timer += kExtraTime;
    SceneObjects::show(timeFinishedPanel, false);
    if (PlayerScript* ps = playerScript()) ps->Respawn();
    freezePlayer(false);
    setKey(keys::rewardWacthed, 0);
  } else if (result == 2) {
    SceneObjects::show(noRewardPanel, true);
    SceneObjects::show(RewardAdPanel, false);
    setKey(keys::rewardWacthed, 0);
  }
}

void IngameManager::pickUpFuelReward() {
  if (getKey(keys::rewardWacthedForFuel) != 1) return;
  GettingExtra_Fuel_By_RewardAd();
  setKey(keys::rewardWacthedForFuel, 0);
}

void IngameManager::followNitroButton() {
  // The on-screen nitro button is held like a pedal: pressing it is the held "nitro" input
  // (window key or script), releasing it ends the boost.
  const bool held = world().input().held("nitro");
  if (held == nitroHeld_) return;
  engine::AttentionAnimation* button = NOS.get();
  if (held && button && !button->gameObject().activeInHierarchy()) return;
  nitroHeld_ = held;
  if (held)
    UseNitro();
  else
    UseNitroStop();
}

void IngameManager::nitroCameraAndSpeed() {
  const float t = static_cast<float>(world().time().deltaTime) * 3.0f;
  if (engine::ChaseCamera* chase = CarCamera.get()) {
    const float d = chase->GetFollowDistance();
    chase->SetFollowDistance(d + ((useNitro ? 11.0f : 8.0f) - d) * glm::clamp(t, 0.0f, 1.0f));
  }
  if (!useNitro) return;
  if (engine::CarController* car = playerCar()) {
    const float top = car->GetTopSpeed();
    car->SetTopSpeed(top <= 3000.0f ? top + 50.0f : 2400.0f);
  }
}

// --- Offers -----------------------------------------------------------------------------------

void IngameManager::requestRewardedVideo(bool forFuel) {
  // Every request names its own occasion and clears the others, so the reward routing of the
  // ad controller sees at most one.
  RewardOccasion::forInLevel(forFuel);
  setKey(keys::rewardAdCallDB, 1);
}

void IngameManager::ExtraTimeBTN() { requestRewardedVideo(false); }
void IngameManager::Extra_FuelBtn() { requestRewardedVideo(true); }

void IngameManager::GettingExtra_Time_After_PayingMoney() {
  // The price is required but not taken: only the fuel refill costs points.
  if (getKey(keys::totalPoints) < kRefillPrice) return SceneObjects::show(No_Money_For_Time, true);
  ShowObjects();
  useTimer = true;
  timer += kExtraTime;
  SceneObjects::show(timeFinishedPanel, false);
  freezePlayer(false);
}

void IngameManager::GettingExtra_Fuel_ForCarByMoney() {
  if (getKey(keys::totalPoints) < kRefillPrice) return SceneObjects::show(No_Money_For_Time, true);
  IncreasingFuelOfCar();
  SceneObjects::show(FuelFinishedPanel, false);
  freezePlayer(false);
  ShowObjects();
  setKey(keys::totalPoints, getKey(keys::totalPoints) - kRefillPrice);
  useFuel = true;
}

void IngameManager::GettingExtra_Fuel_By_RewardAd() {
  IncreasingFuelOfCar();
  SceneObjects::show(FuelFinishedPanel, false);
  freezePlayer(false);
  ShowObjects();
  useFuel = true;
}

void IngameManager::ShowRewardAd() { SceneObjects::show(RewardAdPanel, true); }
void IngameManager::ShowNoRewardAd() { SceneObjects::show(noRewardPanel, true); }
void IngameManager::LevelFail() { setKey(keys::lvlFailedAdCallDB, 1); }

void IngameManager::ResetCar() {
  if (PlayerScript* ps = playerScript()) ps->Respawn();
}

// --- Pause ----------------------------------------------------------------------------------------

void IngameManager::PauseButton(engine::GameObject* panel) {
  sendEvent("_pause");
  if (panel) panel->setActive(true);
  stopRoutine("bannerHideRectanlgeRepeat");
  HideObjects();
  setKey(keys::loadAdCallDB, 1);
  bannerShowRectangle();
  setMasterVolume(0.0f);
  IsAlreadyPaused = true;
  world().time().timeScale = 0.0;
}

void IngameManager::ResumeButton(engine::GameObject* panel) {
  world().time().timeScale = 1.0;
  IsAlreadyPaused = false;
  setMasterVolume(1.0f);
  sendEvent("_resume");
  if (panel) panel->setActive(false);
  ShowObjects();
  stopRoutine("bannerHideRectanlgeRepeat");
  startRoutine(bannerHideRectanlgeRepeat(), "bannerHideRectanlgeRepeat");
  bannerHideRect();
}

// --- Nitro ---------------------------------------------------------------------------------------------

void IngameManager::UseNitro() {
  if (engine::RadialBlur* blur = blurradial.get(); blur && memoryMB() > 1024) blur->setEnabled(true);
  useNitro = true;
  if (engine::DrivingButtons* b = mobilebuttons.get()) b->SetNitroInput(2.5f);
  if (engine::CarController* car = playerCar()) car->SetEngineTorque(7000.0f);
  if (PlayerScript* ps = playerScript()) SceneObjects::show(ps->NOS, true);
  if (engine::AttentionAnimation* nos = NOS.get()) nos->setEnabled(false);
  invoke("ShowNosButton", 2.0, [this] { ShowNosButton(); });
}

void IngameManager::UseNitroStop() {
  useNitro = false;
  if (engine::RadialBlur* blur = blurradial.get(); blur && memoryMB() > 1024) blur->setEnabled(false);
  if (engine::DrivingButtons* b = mobilebuttons.get()) b->SetNitroInput(0.0f);
  if (engine::CarController* car = playerCar()) {
    car->SetTopSpeed(250.0f);
    car->SetEngineTorque(6000.0f);
  }
  if (PlayerScript* ps = playerScript()) SceneObjects::show(ps->NOS, false);
}

// --- Controls and camera ------------------------------------------------------------------------------

void IngameManager::applyControls(int controls) {
  useSteeringWheel = controls == 1;
  setWheelSteering(controls == 1);
  setTiltSteering(controls == 2);
}

void IngameManager::SetSteeringControls() {
  setKey(keys::controls, 1);
  applyControls(1);
  SceneObjects::show(SetControls1stTime, false);
}

void IngameManager::SettiltControls() {
  setKey(keys::controls, 2);
  applyControls(2);
  SceneObjects::show(SetControls1stTime, false);
}

void IngameManager::SetButtonControls() {
  setKey(keys::controls, 0);
  applyControls(0);
  SceneObjects::show(SetControls1stTime, false);
}

void IngameManager::SetControls() {
  const int c = getKey(keys::controls);
  applyControls(c == 1 || c == 2 ? c : 0);
}

void IngameManager::camAngleChange() {
  spdlog::info("cam angle change");
  if (engine::ChaseCamera* chase = CarCamera.get()) {
    chase->SetFollowDistance(camAngle ? 8.5f : 8.0f);
    chase->SetFollowHeight(4.0f);
  }
  camAngle = !camAngle;
}

// --- Rate, cross-promotion and small panels -------------------------------------------------------------

void IngameManager::rateUS() {
  Prefs prefs(world());
  RateUs::rated(prefs);
  AppLinks::open(world(), AppLinks::gameStore);
}

void IngameManager::ownadClick() {
  SceneObjects::show(ownAd, false);
  AppLinks::open(world(), AppLinks::promoted(1));
}

void IngameManager::ownadCloseClick() { SceneObjects::show(ownAd, false); }
void IngameManager::LoadSceneOldcar() { SceneObjects::show(oldCarShowDialogue, false); }
void IngameManager::oldcarpanel_hide() { SceneObjects::show(oldCarShowDialogue, false); }

void IngameManager::ActivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(true);
}

void IngameManager::DeactivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
}

}  // namespace game

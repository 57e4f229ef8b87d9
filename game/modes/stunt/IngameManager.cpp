// Stunt level controller: level set-up, intro, timer and fuel, finish, offers, pause, leaving.
#include "game/modes/stunt/IngameManager.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/NitroBoost.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/foundation/StoredChoice.h"
#include "game/modes/stunt/PlayerScript.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

// Seconds added to the level timer, the same for a watched video and for the points offer.
constexpr float kExtraTime = 150.0f;
constexpr int kRefillPrice = 500;

}  // namespace

// --- Small accessors ------------------------------------------------------------

IngameManager::IngameManager()
    : CourseLevelController(Flow{"stunt", -1, 2048, 0.02f, Leaving{false, true}, true, &LevelCompleteboolad}) {}

// Looked up on each call because the car is spawned seconds after the scene starts; until then the
// result is null and callers must check it.
PlayerScript* IngameManager::playerScript() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<PlayerScript>() : nullptr;
}

int IngameManager::checkpointsPassed() const {
  return pathCounter([this]() -> PathProgress* { return playerScript(); });
}

// The gauge belongs to the level scene, so this is null until SettingRemainingScene has found the
// level data.
engine::Image* IngameManager::fuelGauge() const {
  LevelDataScript* level = levelscript.get();
  return level ? level->FuelImg.get() : nullptr;
}

// --- Lifecycle -------------------------------------------------------------------

void IngameManager::awake() {
  Prefs prefs(world());
  currentLevel = StoredChoice::level(prefs, 1, levelCount(), "IngameManager");
  // The level is loaded beside this scene, not in its place, so the controller and its panels
  // stay. Level 3 loads "FirstModeLevel3".
  world().loadScene("FirstModeLevel" + std::to_string(currentLevel), engine::LoadMode::Additive);
}

void IngameManager::start() {
  runClock();
  setFarClip(MainCamera.get());
  // Clears a result left from an earlier run, which the first poll in update would otherwise pay
  // out.
  setKey(keys::rewardWacthed, 0);
  setMasterVolume(1.0f);
  startRoutine(SettingRemainingScene(), "SettingRemainingScene");
  SceneObjects::show(MissionFailPanel, false);
  sendEvent("_start");
  findAdControllers();
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->randomscript = randomscript;
  stopBusyIndicator();
  spdlog::info("Stop activity");
  startBannerHiding();
  pointAtSkipButton(2);
  askForControlsOnce();
  const engine::Scene* active = world().activeScene();
  // The nitro button draws attention to itself only in levels 1 to 3.
  if (engine::AttentionAnimation* nos = NOS.get(); nos && currentLevel <= 3) nos->setEnabled(true);
  if (active && active->name() == "Game") invoke("ShowNosButton", 5.0, [this] { ShowNosButton(); });
  scheduleLevelCompleteAd();
  scheduleLevelLoadAd();
}

void IngameManager::update() {
  // Time rewards are picked up before the countdown, so added time already counts in this frame.
  if (rewardPoll_.due(world())) pickUpRewardResults();
  CalculateTime();
  followNitroButton();
  const engine::Scene* active = world().activeScene();
  if (active && active->name() == "Game") nitroCameraAndSpeed();
  if (fuelRewardPoll_.due(world())) pickUpFuelReward();
}

void IngameManager::lateUpdate() {
  // The time hold comes before the base class's work. After the finish the camera is aimed here,
  // in the late step, so it looks at where the player stands after this frame's updates.
  holdForControlsChoice();
  LevelController::lateUpdate();
  if (!GameFinished) return;
  engine::GameObject* cam = MainCamera.get();
  engine::GameObject* player = Player.get();
  if (cam && player) cam->transform().lookAt(player->transform().position(), glm::vec3(0, 1, 0));
}

void IngameManager::onApplicationPause(bool paused) {
  // The base handler goes first; whatever time scale it leaves, an open controls panel puts it
  // back to 0.
  LevelController::onApplicationPause(paused);
  if (controlsChoicePending()) setTimeScale(0.0);
}

bool IngameManager::controlsChoicePending() const {
  const engine::GameObject* panel = SetControls1stTime.get();
  return panel && panel->activeInHierarchy();
}

void IngameManager::holdForControlsChoice() {
  if (controlsChoicePending()) {
    setTimeScale(0.0);
    // The flag records that this method stopped the time. Time is then released once when the
    // panel closes, not set to 1 on every frame, which would undo other pauses. If the player has
    // paused meanwhile, it stays stopped.
    heldForControls_ = true;
  } else if (heldForControls_) {
    heldForControls_ = false;
    if (!IsAlreadyPaused) setTimeScale(1.0);
  }
}

// --- Level set-up and intro ---------------------------------------------------------

engine::Routine IngameManager::SettingRemainingScene() {
  // The wait gives the additively loaded level time to arrive; the tag search below runs only once
  // and has no second try.
  co_await engine::seconds(3.0);
  SceneObjects::show(loadingScreen, false);
  engine::GameObject* levelRoot = world().findWithTag("level");
  levelscript = engine::refTo(levelRoot ? levelRoot->getComponent<LevelDataScript>() : nullptr);
  LevelDataScript* level = levelscript.get();
  // Without level data the set-up ends here: no car is spawned and the intro does not begin.
  if (!level) {
    spdlog::error("IngameManager: the level scene has no object tagged \"level\" with a LevelDataScript");
    co_return;
  }
  // The level's values are copied before the car is spawned. The chase camera gets its target
  // during the spawn, and ShowEnviornment then switches following off for the intro, so these
  // calls keep their order.
  spawnPoint = level->spawnPoint;
  timer = level->LevelTimer;
  Fuel = level->FuelTime;
  SpawnPlayerVehicle();
  HideObjects();
  ShowEnviornment();
  CheckSound();
}

void IngameManager::SpawnPlayerVehicle() {
  // This is the inherited spawnPlayerVehicle, which differs from this method's name only in its
  // first letter. The wrapper adds the chase camera's target.
  engine::GameObject* car = spawnPlayerVehicle(PlayerVehicles);
  if (engine::ChaseCamera* chase = CarCamera.get(); chase && car) chase->SetCameraTarget(car);
}

void IngameManager::ShowEnviornment() {
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(false);
  SceneObjects::show(SkipButton, true);
  LevelDataScript* level = levelscript.get();
  engine::GameObject* cam = MainCamera.get();
  engine::GameObject* carrier = level ? level->CameraPosition.get() : nullptr;
  // As a child of the carrier, at no offset and tilted by 35 degrees, the camera moves along with
  // it during the intro.
  if (cam && carrier) cam->attachTo(*carrier, glm::vec3(0.0f), engine::Transform::quatFromEuler({35.0f, 0.0f, 0.0f}));
}

void IngameManager::SkipBtn() {
  // The camera leaves its carrier first, because the carrier is hidden further down and would take
  // a child camera with it.
  if (engine::GameObject* cam = MainCamera.get()) cam->setParent(nullptr);
  SceneObjects::show(SkipButton, false);
  ShowObjects();
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(true);
  // Timer and fuel start only here, so the intro costs the player neither.
  useTimer = true;
  useFuel = true;
  if (LevelDataScript* level = levelscript.get()) SceneObjects::show(level->CameraPosition, false);
  showTutorialIfNew();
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

// --- Timer and fuel ---------------------------------------------------------------------

void IngameManager::CalculateTime() {
  const float dt = static_cast<float>(world().time().deltaTime);
  // Timer and fuel run on separate flags, so one can stop while the other goes on; a finished game
  // stops both.
  if (useTimer && !GameFinished) countDown(dt);
  if (useFuel && !GameFinished) burnFuel(dt);
}

void IngameManager::countDown(float dt) {
  timer -= dt;
  showTime();
  // The colour is chosen anew on each count, so a timer raised well above 15 by extra time turns
  // green again without further help.
  if (timer > 0.0f && minutes == 0 && seconds <= 14)
    setTimeColor(kRed);
  else if (timer > 15.0f)
    setTimeColor(kGreen);
  if (timer <= 0.0f) TimeFinished();
}

void IngameManager::burnFuel(float dt) {
  engine::Image* gauge = fuelGauge();
  if (!gauge) return;
  // The gauge's fill is itself the fuel store, and Fuel is the share burnt per second, not a
  // duration. With Fuel at 0.02 a full gauge falls from 1.0 to 0.01 in about 49.5 s. The end is
  // taken at 0.01, not at exactly 0.
  if (gauge->fillAmount > 0.01f)
    gauge->setFillAmount(gauge->fillAmount - Fuel * dt);
  else
    FuelFinished();
}

void IngameManager::IncreasingFuelOfCar() {
  // The new fill is twice the old one plus 0.3: 0.01 asks for 0.32 and 0.2 asks for 0.7.
  if (engine::Image* gauge = fuelGauge()) gauge->setFillAmount(gauge->fillAmount + 0.3f + gauge->fillAmount);
  // The notice appears only on devices with more than 1024 MB of memory. The hiding call below is
  // made in either case and changes nothing if the notice was not shown.
  if (memoryMB() > 1024) SceneObjects::show(FuelFull, true);
  if (engine::AudioSource* s = powersound.get()) s->play();
  invoke("HidingCHeckPointImage", 2.0, [this] { HidingCHeckPointImage(); });
}

void IngameManager::TimeFinished() { timeOver(timeFinishedPanel); }

void IngameManager::FuelFinished() {
  SceneObjects::show(FuelFinishedPanel, true);
  HideObjects();
  // Without this, burnFuel would find the gauge empty and call here again on every frame. Both
  // refill methods switch it back on and unfreeze the car.
  useFuel = false;
  freezePlayer(true);
  sendEvent("_FuelFinished");
}

// --- Finish and level complete --------------------------------------------------------------

void IngameManager::LevelFinished() {
  // Following is switched off first so that the chase camera does not pull against the finish
  // view. ShowLevelComplete is handed over as the step that comes after that view.
  if (engine::ChaseCamera* chase = CarCamera.get()) chase->SetCameraFollowing(false);
  LevelDataScript* level = levelscript.get();
  engine::GameObject* cam = MainCamera.get();
  finishInView(keys::firstAttempt(currentLevel), cam ? &cam->transform() : nullptr,
               level ? level->finishCameraTargetPosition.get() : nullptr, [this] { ShowLevelComplete(); });
}

void IngameManager::ShowLevelComplete() {
  const int N = currentLevel;
  // Each mode opens a different lock. With a nonzero mode, level 5 or later sets modelocksderby
  // and shows the dialogue; with mode 0, level 8 or later sets modelocks without one. The check
  // for 0 makes each happen once, so replaying level 6 does not bring the dialogue back.
  if (getKey(keys::mode) != 0) {
    if (N >= 5 && getKey(keys::modelocksderby) == 0) {
      setKey(keys::modelocksderby, 1);
      SceneObjects::show(modeDialogue, true);
    }
  } else if (N >= 8 && getKey(keys::modelocks) == 0) {
    setKey(keys::modelocks, 1);
  }
  SceneObjects::show(MissionCompletePanel, true);
  // Both clocks stop here, so neither time nor fuel can run out behind the complete panel.
  useTimer = false;
  useFuel = false;
  CalculatePoints();
  UnlockNextLevel();
  stopBannerHiding();
  countRateUs();
  stopClock();
}

// Levels 1 to 3 pay 100 points and later ones 600.
void IngameManager::CalculatePoints() { payPoints(currentLevel <= 3 ? 100 : 600); }

void IngameManager::UnlockNextLevel() {
  // Progress is kept under one key per mode, so finishing levels in one does not open them in the
  // other.
  const std::string key = getKey(keys::mode) != 0 ? keys::unlockedHudelLevels : keys::unlockedLevels;
  raiseProgress(key, static_cast<int>(LevlesScript.size()));
}

// --- Leaving --------------------------------------------------------------------------------

void IngameManager::NextLevel() {
  leave();
  // The constructor gave the base class this flag's address, so the value set here is what the
  // base reads when it deals with the level-complete advertisement.
  LevelCompleteboolad = true;
  startRoutine(Load(), "Load");
}

engine::Routine IngameManager::Load() {
  if (auto* busy = world().service<engine::BusyIndicator>()) {
    busy->setStyle(engine::BusyIndicator::Style::Small);
    busy->start();
  }
  spdlog::info("loading_activity on next button");
  // Stored before any scene is loaded, because awake takes the level from the preferences.
  setKey(keys::currentLevel, currentLevel + 1);
  const engine::Scene* active = world().activeScene();
  // With 10 levels, finishing level 9 reloads the same scene for level 10. Finishing level 10
  // gives 11, so the level goes back to 1 and the other scene is loaded: "SecondMode" after
  // "Game", and "Game" after any other.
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
  // 1 pays the reward and 2 refuses it; any other value means there is nothing to do yet.
  if (result == 1) {
    addTime(kExtraTime);
    SceneObjects::show(timeFinishedPanel, false);
    if (PlayerScript* ps = playerScript()) ps->Respawn();
    freezePlayer(false);
    // Reset after paying, so one video adds time only once.
    setKey(keys::rewardWacthed, 0);
  } else if (result == 2) {
    noReward();
  }
}

void IngameManager::pickUpFuelReward() {
  // Fuel has its own key and its own poll, so a fuel video cannot be mistaken for a time video.
  if (getKey(keys::rewardWacthedForFuel) != 1) return;
  GettingExtra_Fuel_By_RewardAd();
  setKey(keys::rewardWacthedForFuel, 0);
}

void IngameManager::followNitroButton() {
  // The on-screen nitro button is held like a pedal: pressing it is the held "nitro" input
  // (window key or script), releasing it ends the boost.
  const bool held = world().input().held("nitro");
  // Only a change of the input acts, so holding it down starts the boost once.
  if (held == nitroHeld_) return;
  engine::AttentionAnimation* button = NOS.get();
  // A press while the button is hidden is not recorded. If the input is still held when the button
  // appears, the boost starts then. A release is never blocked here.
  if (held && button && !button->gameObject().activeInHierarchy()) return;
  nitroHeld_ = held;
  if (held)
    UseNitro();
  else
    UseNitroStop();
}

void IngameManager::nitroCameraAndSpeed() {
  // Runs on every frame, so the camera eases out to 11 during a boost and back to 8 after it
  // without a separate call.
  NitroBoost::easeFollowDistance(CarCamera.get(), world().time().deltaTime, useNitro ? 11.0f : 8.0f);
  if (useNitro) NitroBoost::raiseTopSpeed(playerCar());
}

// --- Offers -----------------------------------------------------------------------------------

void IngameManager::Extra_FuelBtn() { requestRewardedVideo(true); }

void IngameManager::GettingExtra_Time_After_PayingMoney() {
  // The price is required but not taken: only the fuel refill costs points.
  if (getKey(keys::totalPoints) < kRefillPrice) return SceneObjects::show(No_Money_For_Time, true);
  // Unlike the video reward, this path does not respawn the car; it goes on from where it stands.
  addTime(kExtraTime);
  SceneObjects::show(timeFinishedPanel, false);
  freezePlayer(false);
}

void IngameManager::GettingExtra_Fuel_ForCarByMoney() {
  // Exactly 500 points are enough. With fewer, nothing is refilled and the car stays frozen.
  if (getKey(keys::totalPoints) < kRefillPrice) return SceneObjects::show(No_Money_For_Time, true);
  IncreasingFuelOfCar();
  SceneObjects::show(FuelFinishedPanel, false);
  freezePlayer(false);
  ShowObjects();
  // The price is taken only after the balance check above, so the total cannot fall below 0: 620
  // leaves 120.
  setKey(keys::totalPoints, getKey(keys::totalPoints) - kRefillPrice);
  useFuel = true;
}

void IngameManager::GettingExtra_Fuel_By_RewardAd() {
  // The same steps as the paid refill without the price; a change to one usually belongs in the
  // other.
  IncreasingFuelOfCar();
  SceneObjects::show(FuelFinishedPanel, false);
  freezePlayer(false);
  ShowObjects();
  useFuel = true;
}

// Only leaves a mark under a key; it shows no panel and does not stop the car.
void IngameManager::LevelFail() { setKey(keys::lvlFailedAdCallDB, 1); }

void IngameManager::ResetCar() {
  if (PlayerScript* ps = playerScript()) ps->Respawn();
}

// --- Nitro ---------------------------------------------------------------------------------------------

void IngameManager::UseNitro() {
  useNitro = true;
  NitroBoost::start(world(), {blurradial.get(), mobilebuttons.get(), playerCar()});
  if (PlayerScript* ps = playerScript()) SceneObjects::show(ps->NOS, true);
  // Once the player has used nitro, the button no longer needs to draw attention. ShowNosButton
  // activates its object again after 2 s but does not switch this animation back on.
  if (engine::AttentionAnimation* nos = NOS.get()) nos->setEnabled(false);
  invoke("ShowNosButton", 2.0, [this] { ShowNosButton(); });
}

void IngameManager::UseNitroStop() {
  // Clearing the flag also makes nitroCameraAndSpeed stop raising the top speed and ease the
  // camera back.
  useNitro = false;
  NitroBoost::stop(world(), {blurradial.get(), mobilebuttons.get(), playerCar()}, 250.0f, 6000.0f);
  if (PlayerScript* ps = playerScript()) SceneObjects::show(ps->NOS, false);
}

// --- Controls and camera ------------------------------------------------------------------------------

void IngameManager::SetSteeringControls() {
  // The choice is stored as well as applied, so SetControls can restore it later. Hiding the panel
  // is what lets holdForControlsChoice start the time again. The tilt and button versions work
  // alike with 2 and 0.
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
  // Any stored value other than 1 or 2 falls back to 0, the buttons.
  applyControls(c == 1 || c == 2 ? c : 0);
}

void IngameManager::camAngleChange() {
  spdlog::info("cam angle change");
  switchFraming(CarCamera.get(), {8.5f, 4.0f}, {8.0f, 4.0f});
}

// --- Rate, cross-promotion and small panels -------------------------------------------------------------

void IngameManager::LoadSceneOldcar() { SceneObjects::show(oldCarShowDialogue, false); }
// Does the same as LoadSceneOldcar: each of them just closes the dialogue.
void IngameManager::oldcarpanel_hide() { SceneObjects::show(oldCarShowDialogue, false); }

}  // namespace game

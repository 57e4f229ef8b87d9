// Race level controller: set-up, start lights, countdown, finish, reward, chain, pause and leaving.
#include "game/modes/race/RaceModeIGM.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/NetworkClient.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/Keys.h"
#include "game/foundation/NitroBoost.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/foundation/StoredChoice.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceCircuit.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

// The player's cars sit on layer 8 and the opponents on layer 10: they drive through each other.
constexpr int kPlayerLayer = 8;
constexpr int kOpponentLayer = 10;

// Null both for an empty reference and for a car without a body; holdOnGrid() then leaves the car
// alone.
engine::RigidBody* bodyOf(const engine::Ref<engine::GameObject>& car) {
  engine::GameObject* g = car.get();
  return g ? g->getComponent<engine::RigidBody>() : nullptr;
}

// Holds a car on its grid slot (z frozen) or lets it go (every position axis free).
void holdOnGrid(const engine::Ref<engine::GameObject>& car, bool hold) {
  engine::RigidBody* body = bodyOf(car);
  if (!body) return;
  // The constraints are changed in a copy and written back whole, so holding adds the z freeze to
  // whatever the car already had. Letting go clears x and y as well, even if they were frozen
  // before the hold.
  engine::BodyConstraints c = body->constraints;
  if (hold)
    c.freezePosition[2] = true;
  else
    c.freezePosition = {false, false, false};
  body->setConstraints(c);
}

}  // namespace

// --- Small accessors ------------------------------------------------------------------------

RaceModeIGM::RaceModeIGM()
    : LevelController(Flow{"race", -1, 2048, 0.5f, Leaving{true, true}, true, &LevelCompleteboolad}) {}

// currentLevel indexes LevlesScript directly, with nothing subtracted. The result is null for a
// level outside the list or an empty entry, so callers check it unless setUpLevel() has already
// succeeded.
LevelDataRaceModeScript* RaceModeIGM::level() const {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(LevlesScript.size())) return nullptr;
  return LevlesScript[static_cast<size_t>(currentLevel)].get();
}

PlayerRaceScript* RaceModeIGM::playerScript() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<PlayerRaceScript>() : nullptr;
}

int RaceModeIGM::checkpointsPassed() const {
  return pathCounter([this]() -> PathProgress* { return playerScript(); });
}

void RaceModeIGM::showChaseCamera(bool on) {
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->gameObject().setActive(on);
}

void RaceModeIGM::showLoadingAd() {
  if (RandomSkyScript* sky = randomscript.get()) SceneObjects::show(sky->loadingAd, true);
}

// --- Lifecycle ---------------------------------------------------------------------------------

void RaceModeIGM::awake() {
  // A connection left over from the multiplayer lobby (a room that waited in vain, a failed
  // random join) is closed before the race starts.
  if (engine::NetworkClient* network = world().service<engine::NetworkClient>()) network->disconnect();
}

// The order matters: the level number is read first, the level is set up from it, and only then
// are the cars spawned, because their start poses, the opponents' routes and the player's path
// come from the level data. Without that data no car is spawned, but the start sequence and the
// panels still run.
void RaceModeIGM::start() {
  showChaseCamera(false);
  runClock();
  setMasterVolume(1.0f);
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world()))
    physics->ignoreLayerCollision(kPlayerLayer, kOpponentLayer, true);
  // Even when the scene is about to be replaced, the rest of this method runs; only the navigation
  // data is left out.
  const bool replaced = reloadOnFirstEntry();
  applyControls(getKey(keys::controls));
  Prefs prefs(world());
  currentLevel = StoredChoice::level(prefs, 1, levelCount(), "RaceModeIGM");
  // The scene that replaces this one loads the navigation data itself; loading it from here
  // too would leave a second copy behind.
  if (!replaced) loadNavigation();
  if (setUpLevel()) {
    spawnPlayer();
    spawnOpponents();
  }
  startRoutine(StartingRace(), "StartingRace");
  HideObjects();
  CheckSound();
  SceneObjects::show(MissionFailPanel, false);
  BackCam = SceneObjects::byName(world(), "BackCam");
  SceneObjects::show(BackCam, false);
  sendEvent("_start");
  findAdControllers();
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->randomscript = randomscript;
  // A mode chained from a stunt level arrives with the loading spinner still running.
  stopBusyIndicator();
  LevelFinishCam = SceneObjects::byName(world(), "LevelFinishCam");
  SceneObjects::show(LevelFinishCam, false);
  startBannerHiding();
  // The skip button draws attention to itself only below level 2; from there on its animation is
  // switched off.
  if (engine::GameObject* skip = SkipButton.get(); skip && currentLevel >= 2)
    if (auto* anim = skip->getComponent<engine::AttentionAnimation>()) anim->setEnabled(false);
  scheduleLevelLoadAd();
  // NextLevel() raises this flag as it moves on, so a level that finds it set shows the loading
  // panel and schedules the level-complete advertisement as well as the level-load one.
  if (LevelCompleteboolad) {
    showLoadingAd();
    scheduleLevelCompleteAd();
  }
}

void RaceModeIGM::update() {
  // The time counts only between SkipBtn(), which sets useTimer, and the win or the time running
  // out, which both clear it.
  if (useTimer && !GameFinished) {
    CalculateTime();
    if (timer <= 0.0f) return;  // the time-over frame does nothing else
  }
  easeFollowDistance();
  // Applied again on each frame for as long as the nitro is on; UseNitroStop() ends it by clearing
  // the flag.
  if (useNitro) NitroBoost::raiseTopSpeed(playerCar());
}

// --- Start sequence ------------------------------------------------------------------------------

bool RaceModeIGM::reloadOnFirstEntry() {
  if (!restartFirstTime) return false;
  restartFirstTime = false;
  const engine::Scene* active = world().activeScene();
  // True only if there is an active scene and its load was accepted; otherwise start() carries on
  // in this scene and loads the navigation data itself.
  return active && world().loadScene(active->buildIndex());
}

std::string RaceModeIGM::navigationScene(int level) {
  // Level 1 has a scene name of its own, levels 2 and 3 have none, and from 4 on the name is built
  // from the number: level 4 gives "Level4NavMesh". An empty name means there is nothing to load.
  if (level == 1) return "Level1NavMeshNew";
  if (level >= 4) return "Level" + std::to_string(level) + "NavMesh";
  return {};
}

void RaceModeIGM::loadNavigation() {
  const std::string nav = navigationScene(currentLevel);
  // A missing navigation scene is logged by the loader; the race goes on without it.
  if (!nav.empty()) world().loadScene(nav, engine::LoadMode::Additive);
}

bool RaceModeIGM::setUpLevel() {
  LevelDataRaceModeScript* data = level();
  if (!data) {
    spdlog::error("RaceModeIGM: no level data for level {} ({} levels)", currentLevel, levelCount());
    return false;
  }
  // A circuit described by its segments is laid out before its level comes alive.
  if (auto* circuit = data->gameObject().getComponent<RaceCircuit>()) circuit->layOut();
  data->gameObject().setActive(true);
  // Element 0 is the player's slot. A level without any slots leaves the reference empty rather
  // than keeping an earlier one.
  spawnPoint = data->spawnPoint.empty() ? engine::Ref<engine::GameObject>() : data->spawnPoint.front();
  timer = data->LevelTimer;
  // Read only after layOut(), since a circuit built from segments creates its mount and stores it
  // in the level data there.
  engine::GameObject* mount = data->CameraPosition.get();
  if (engine::ChaseCamera* chase = chaseCamera.get(); chase && mount) {
    chase->gameObject().attachTo(*mount, glm::vec3(0.0f), engine::Transform::quatFromEuler({35.0f, 0.0f, 0.0f}));
    // The intro shot stays on its mount until the intro is skipped.
    chase->SetCameraFollowing(false);
  }
  return true;
}

void RaceModeIGM::spawnPlayer() {
  engine::GameObject* car = spawnPlayerVehicle(PlayerVehicles);
  if (!car) return;
  if (engine::ChaseCamera* chase = chaseCamera.get()) {
    chase->SetCameraTarget(car);
    if (currentLevel == 4 || currentLevel == 5) chase->SetFollowDistance(1.9f);
  }
  // The car stays held until releaseCars() runs at the green lights, even if the intro is skipped
  // earlier.
  holdOnGrid(Player, true);
}

// Needs valid level data, as level() is used here without a check; start() calls this only after
// setUpLevel() has returned true.
void RaceModeIGM::spawnOpponents() {
  LevelDataRaceModeScript* data = level();
  AICar.clear();
  for (int i = 0; i < data->totalAICars; ++i) {
    const auto slot = static_cast<size_t>(i);
    // Start poses are shifted by one because element 0 is the player's: opponent 2 takes template
    // 2, pose 3 and route 2, so five opponents need six poses. The first opponent with a missing
    // entry ends the spawning, and those already placed stay.
    if (slot >= OpponentPlayers.size() || slot + 1 >= data->spawnPoint.size() || slot >= data->waypoints.size() ||
        !data->spawnPoint[slot + 1]) {
      spdlog::error("RaceModeIGM: level {} lacks a template, start pose or route for opponent {}", currentLevel, i);
      return;
    }
    const engine::Transform& at = data->spawnPoint[slot + 1]->transform();
    engine::GameObject* car = world().instantiate(OpponentPlayers[slot].name, at.position(), at.rotation());
    // A car that could not be created is skipped, so a position in AICar need not equal the
    // opponent's number.
    if (!car) continue;
    if (auto* driver = car->getComponent<engine::AIDriver>()) driver->SetAIRoute(data->waypoints[slot].get());
    AICar.push_back(car->ref());
    holdOnGrid(AICar.back(), true);
  }
}

void RaceModeIGM::setLight(size_t i, const std::string& sprite) {
  // Lights that do not exist are ignored, so the start sequence also works with fewer than three.
  if (i >= Lights.size()) return;
  if (engine::Image* light = Lights[i].get()) light->sprite = sprite;
}

// Counted from the start of the routine, the chase camera is shown at 6 s, the red lights come at
// 7.5, 8.5 and 9.5 s, green and the release at 10.5 s, and the panel slides away at 11.5 s and is
// hidden at 12.7 s. SkipBtn() does not shorten any of this.
engine::Routine RaceModeIGM::StartingRace() {
  co_await engine::seconds(6.0);
  CameraObject = SceneObjects::byName(world(), "CameraObject");
  SceneObjects::show(CameraObject, false);
  showChaseCamera(true);
  engine::SlideAnimation* panel = LightsPanel.get();
  if (panel) panel->gameObject().setActive(true);
  co_await engine::seconds(1.5);
  setLight(0, RedLight);
  co_await engine::seconds(1.0);
  setLight(1, RedLight);
  co_await engine::seconds(1.0);
  setLight(2, RedLight);
  co_await engine::seconds(1.0);
  for (size_t i = 0; i < Lights.size(); ++i) setLight(i, GreenLight);
  releaseCars();
  ShowObjects();
  co_await engine::seconds(1.0);
  // The panel is fetched anew after each wait, because it may have gone in the meantime and the
  // old pointer would then dangle.
  if ((panel = LightsPanel.get())) panel->SlideDown = false;
  co_await engine::seconds(1.2);
  if ((panel = LightsPanel.get())) panel->gameObject().setActive(false);
}

void RaceModeIGM::releaseCars() {
  holdOnGrid(Player, false);
  for (auto& car : AICar) holdOnGrid(car, false);
}

void RaceModeIGM::SkipBtn() {
  // The camera is detached from its mount first, because the mount is hidden at the end of this
  // method.
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->gameObject().setParent(nullptr);
  SceneObjects::show(SkipButton, false);
  ShowObjects();
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->SetCameraFollowing(true);
  // The level time starts to run here and not at the green lights: after a skip at 8 s, 2.5 s are
  // counted while the cars are still held.
  useTimer = true;
  if (LevelDataRaceModeScript* data = level()) SceneObjects::show(data->CameraPosition, false);
}

// --- Each frame ---------------------------------------------------------------------------------------

void RaceModeIGM::CalculateTime() {
  timer -= static_cast<float>(world().time().deltaTime);
  showTime();
  if (timer <= 0.0f) {
    TimeFinished();
    return;
  }
  // Red from 0:14 downwards. At 0:15 the text is still green, and so it is at 1:05, because the
  // minutes must be 0 too.
  setTimeColor(minutes == 0 && seconds <= 14 ? kRed : kGreen);
}

void RaceModeIGM::easeFollowDistance() {
  NitroBoost::easeFollowDistance(chaseCamera.get(), world().time().deltaTime, useNitro ? 11.0f : 8.5f);
}

void RaceModeIGM::TimeFinished() {
  SceneObjects::show(timeFinishedPanel, true);
  // With the flag cleared, update() no longer calls CalculateTime(), so the time-over panel and
  // its event come once.
  useTimer = false;
  HideObjects();
  freezePlayer(true);
  sendEvent("_time");
}

// --- Finish -----------------------------------------------------------------------------------------------

void RaceModeIGM::CheckPosition(int PositionNo, int type, engine::GameObject* car) {
  // Any car that crosses loses its drive, opponents included, so this comes before the return for
  // opponents. The controller is also looked for among the car's parents.
  if (car)
    if (auto* controller = car->getComponentInParent<engine::CarController>()) controller->SetDrivingEnabled(false);
  if (type != 0) return;
  // The player's place is decided by the first crossing; rolling over the line again after a
  // result must not pay or fail a second time.
  if (playerCrossed_) return;
  playerCrossed_ = true;
  // PositionNo is the number of opponents already across: 0 gives place 1, 2 gives place 3. A
  // negative number counts as 0.
  finishPlace_ = std::max(0, PositionNo) + 1;
  // Time used, not time left: with a LevelTimer of 120 and 45 s remaining the result is 75.
  if (const LevelDataRaceModeScript* data = level()) finishTime_ = std::max(0.0f, data->LevelTimer - timer);
  HideObjects();
  SceneObjects::show(controlButtons, false);
  if (PositionNo == 0) return ShowLevelComplete();
  if (engine::Text* info = LevelFailInfo.get()) info->text = "Opponent Wins...";
  SceneObjects::show(MissionFailPanel, true);
  LevelFail();
  sendEvent("_fail_overall");
}

void RaceModeIGM::ShowLevelComplete() {
  // The reward is paid once per race, whichever way the win was reported.
  if (levelWon_) return;
  levelWon_ = true;
  useTimer = false;
  GameFinished = true;
  sendEvent("_clear_overall");
  // Winning a level above 5 opens this dialogue once; the stored key is then 1, so later wins pass
  // it by.
  if (currentLevel > 5 && getKey(keys::modelockbike) == 0) {
    setKey(keys::modelockbike, 1);
    SceneObjects::show(modeDialogue, true);
  }
  CalculatePoints();
  UnlockNextLevel();
  SceneObjects::show(LevelFinishCam, true);
  showChaseCamera(false);
  if (SceneObjects::showing(BackCam)) SceneObjects::show(BackCam, false);
  // The race runs on in slow motion until MakingLevelComplete() shows the result and stops the
  // clock.
  setTimeScale(0.3);
  invoke("MakingLevelComplete", 1.0, [this] { MakingLevelComplete(); });
}

void RaceModeIGM::MakingLevelComplete() {
  SceneObjects::show(MissionCompletePanel, true);
  stopBannerHiding();
  bannerShowRectangle();
  stopClock();
}

// Level 3 still pays 100 and level 4 already 400; the guard in ShowLevelComplete() keeps this to
// one payment per race.
void RaceModeIGM::CalculatePoints() { payPoints(currentLevel <= 3 ? 100 : 400); }

void RaceModeIGM::UnlockNextLevel() { raiseProgress(keys::unlockedRaceLevels, static_cast<int>(LevlesScript.size())); }

void RaceModeIGM::LevelFinished() {
  engine::ChaseCamera* chase = chaseCamera.get();
  // The camera stops following before its transform is handed on for the finish view. The win is
  // reported through ShowLevelComplete(), so it pays nothing more if the crossing has already done
  // so.
  if (chase) chase->SetCameraFollowing(false);
  LevelDataRaceModeScript* data = level();
  finishInView(keys::raceFirstAttempt(currentLevel), chase ? &chase->transform() : nullptr,
               data ? data->finishCameraTargetPosition.get() : nullptr, [this] { ShowLevelComplete(); });
}

// Only asks for an advertisement: it neither stops the clock nor sets GameFinished, which is why
// the player's script can call it in mid-race after repeated respawns.
void RaceModeIGM::LevelFail() {
  showLoadingAd();
  setKey(keys::lvlFailedAdCallDB, 1);
}

// --- Advertisements ---------------------------------------------------------------------------------------

// --- Leaving -------------------------------------------------------------------------------------------------

void RaceModeIGM::NextLevel() {
  // The result panel stopped the clock; the next scene starts with it running.
  leave();
  const int next = currentLevel + 1;
  sendLevelEvent(next, "_load");
  setKey(keys::currentLevel, next);
  // Past the last level the stored number goes back to 0 and the bike mode is loaded: with 10
  // levels, winning level 10 gives 11, which is over the count.
  if (next > levelCount()) {
    setKey(keys::currentLevel, 0);
    world().loadScene("BikeMode");
  } else {
    reloadLevel();
  }
  LevelCompleteboolad = true;
}

// --- Pause ------------------------------------------------------------------------------------------------------

void RaceModeIGM::onPaused() { SceneObjects::show(controlButtons, false); }

void RaceModeIGM::requestPauseAd() {
  if (!AdCallerScriptComboObj) return;
  showLoadingAd();
  setKey(keys::loadAdCallDB, 1);
}

void RaceModeIGM::onResumed() { SceneObjects::show(controlButtons, true); }

void RaceModeIGM::onRestart() {
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->LevelFailedAdCall();
  sendEvent("_restart");
}

// --- Nitro ---------------------------------------------------------------------------------------------------------

void RaceModeIGM::UseNitro() {
  // The flag also makes update() raise the top speed and ask for a follow distance of 11 instead
  // of 8.5.
  useNitro = true;
  NitroBoost::start(world(), {blurradial.get(), mobilebuttons.get(), playerCar()});
  if (PlayerRaceScript* ps = playerScript()) SceneObjects::show(ps->NOS, true);
}

void RaceModeIGM::UseNitroStop() {
  useNitro = false;
  NitroBoost::stop(world(), {blurradial.get(), mobilebuttons.get(), playerCar()}, 220.0f, 5000.0f);
  if (PlayerRaceScript* ps = playerScript()) SceneObjects::show(ps->NOS, false);
}

// --- Cameras, reset and panels ---------------------------------------------------------------------------------------

void RaceModeIGM::ShowBackCamera() {
  showChaseCamera(false);
  SceneObjects::show(BackCam, true);
}

void RaceModeIGM::ShowFrontCamera() {
  showChaseCamera(true);
  SceneObjects::show(BackCam, false);
}

void RaceModeIGM::camAngleChange() { switchFraming(chaseCamera.get(), {8.0f, 4.0f}, {5.74f, 2.19f}); }

void RaceModeIGM::ResetCar() {
  if (GameFinished) return;
  // Counts as a respawn like any other, so it brings the next advertisement request nearer.
  if (PlayerRaceScript* ps = playerScript()) ps->Respawn();
}

}  // namespace game

// Derby level controller: arena set-up, countdown, chasers, timer, pickups, win and loss, chain.
#include "game/modes/derby/DerbyModeIGM.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/ads/AdsCallerManager.h"
#include "game/foundation/FollowTarget.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/foundation/StoredChoice.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"
#include "game/modes/derby/aiDerbyScript.h"

namespace game {

namespace {

// The player's cars sit on layer 8 and the opponents on layer 10; the race mode lets them
// drive through each other and the setting outlives its scene.
constexpr int kPlayerLayer = 8;
constexpr int kOpponentLayer = 10;
constexpr int kAnalyticsMemoryMB = 950;
constexpr int kAdMemoryMB = 1024;
constexpr float kExtraTime = 60.0f;
constexpr int kMessageFontSize = 34;

// Null for a null car or one without a RigidBody, so callers need only the one test.
engine::RigidBody* bodyOf(engine::GameObject* car) { return car ? car->getComponent<engine::RigidBody>() : nullptr; }

// Holds a car where it stands along the world Z axis until the countdown frees it.
void holdZ(engine::GameObject* car, bool hold) {
  // The constraints are read whole and only the Z entry is changed, so whatever else is frozen on
  // the car stays frozen when the countdown frees it.
  engine::RigidBody* body = bodyOf(car);
  if (!body) return;
  engine::BodyConstraints c = body->constraints;
  c.freezePosition[2] = hold;
  body->setConstraints(c);
}

void drive(engine::GameObject* car, bool on) {
  if (auto* controller = car ? car->getComponent<engine::CarController>() : nullptr) controller->SetDrivingEnabled(on);
}

}  // namespace

DerbyModeIGM::DerbyModeIGM()
    : LevelController(
          Flow{"derby", kAnalyticsMemoryMB, kAdMemoryMB, 0.3f, Leaving{false, false}, true, &LevelCompleteboolad}) {}

// Null when the number lies outside the table or its entry is empty. Every user has to test for
// it, since setUpLevel only logs a missing arena and lets the scene start go on.
LevelDataDerbyModeScript* DerbyModeIGM::level() const {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(LevlesScript.size())) return nullptr;
  return LevlesScript[static_cast<size_t>(currentLevel)].get();
}

// --- Scene start ---------------------------------------------------------------------------------

void DerbyModeIGM::onEnable() {
  LevelController::onEnable();
  if (LevelCompleteboolad) showlevelcompletead();
}

// The order matters: setUpLevel picks the arena and start pose the spawns read, and the player
// comes before the opponents because setUpDriver hands Player to each of them as its chase target.
void DerbyModeIGM::start() {
  runClock();
  setMasterVolume(1.0f);
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world()))
    physics->ignoreLayerCollision(kPlayerLayer, kOpponentLayer, false);
  applyControls(getKey(keys::controls));
  setUpLevel();
  spawnPlayer();
  spawnOpponents();
  // Counts the cars that really spawned, which can be fewer than the arena's totalAICars, so it
  // has to follow spawnOpponents.
  SceneObjects::setText(CarsLeftText, std::to_string(AICar.size()));
  SceneObjects::setText(ChancesLeftText, std::to_string(TotalChancesleft));
  HideObjects();
  CheckSound();
  StartChasing();
  SceneObjects::show(MissionFailPanel, false);
  sendEvent("_start");
  findAdControllers();
  stopBusyIndicator();
  invoke("bannerShow", 1.0, [this] { bannerShow(); });
  startBannerHiding();
  scheduleLevelLoadAd();
}

void DerbyModeIGM::setUpLevel() {
  Prefs prefs(world());
  currentLevel = StoredChoice::level(prefs, 1, levelCount(), "DerbyModeIGM");
  LevelDataDerbyModeScript* data = level();
  if (!data) {
    spdlog::error("DerbyModeIGM: no arena for level {} ({} levels)", currentLevel, levelCount());
    return;
  }
  data->gameObject().setActive(true);
  // The first start pose is the player's. An arena without poses leaves the reference empty, and
  // putPlayerAtStart then does nothing.
  spawnPoint = data->spawnPoint.empty() ? engine::Ref<engine::GameObject>() : data->spawnPoint.front();
  timer = data->LevelTimer;
  dressEnvironment();
  respawingtime = data->respawningTime;
}

void DerbyModeIGM::dressEnvironment() {
  LevelDataDerbyModeScript* data = level();
  if (!data || enviornmentMaterial.empty()) return;
  // Drawn before the slot is checked, so an arena with an unusable slot number still uses up one
  // random number. The list is known not to be empty here.
  const int pick = world().random().range(0, static_cast<int>(enviornmentMaterial.size()));
  const int slot = data->enviornmentno;
  if (slot < 0 || slot >= static_cast<int>(enviornmentMeshRenderer.size())) return;
  if (engine::MeshRenderer* r = enviornmentMeshRenderer[static_cast<size_t>(slot)].get())
    r->setSharedMaterial(enviornmentMaterial[static_cast<size_t>(pick)]);
}

void DerbyModeIGM::spawnPlayer() {
  engine::GameObject* car = spawnPlayerVehicle(PlayerVehicles);
  if (!car) return;
  // The name is part of the damage rule: aiDerbyScript counts a new ram only if the object that
  // hit it has "Player" in its name.
  car->setName("Player");
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->SetCameraTarget(car);
  // Driving off and Z held go together, here and for the opponents; release undoes both when the
  // countdown ends.
  drive(car, false);
  holdZ(car, true);
}

void DerbyModeIGM::spawnOpponents() {
  AICar.clear();
  positionpanel.clear();
  LevelDataDerbyModeScript* data = level();
  if (!data) return;
  for (int i = 0; i < data->totalAICars; ++i) {
    const auto slot = static_cast<size_t>(i);
    // Pose 0 belongs to the player, so opponent i needs pose i + 1 and route i. With totalAICars 3
    // the arena needs 4 poses and 3 routes; with only 3 poses, opponents 0 and 1 appear and the
    // loop ends at opponent 2.
    if (slot + 1 >= data->spawnPoint.size() || slot >= data->waypoints.size()) {
      spdlog::error("DerbyModeIGM: level {} lacks a start pose or a route for opponent {}", currentLevel, i);
      return;
    }
    engine::GameObject* car = spawnAt(OpponentPlayers, i, data->spawnPoint[slot + 1].get());
    // A skipped opponent leaves no gap in AICar, so an index into AICar is not always the
    // opponent's number i, which is what picks its template, pose and route.
    if (!car) continue;
    AICar.push_back(car->ref());
    spawnPanel(*car, i);
    car->setName("opponent Car" + std::to_string(i));
    setUpDriver(*car, i);
    drive(car, false);
    holdZ(car, true);
  }
}

// Gives an opponent its floating health panel. The panel's follower is pointed at the car and the
// chase camera, and its bar is handed to the car's aiDerbyScript, whose damage() then fills it.
void DerbyModeIGM::spawnPanel(engine::GameObject& car, int i) {
  if (position.name.empty()) return;
  engine::GameObject* panel =
      world().instantiate(position.name, car.transform().position(), car.transform().rotation());
  if (!panel) return;
  if (engine::GameObject* canvas = positionCanvas.get()) panel->setParent(canvas);
  panel->setName("PositionPanel " + std::to_string(i));
  positionpanel.push_back(panel->ref());
  auto* follower = panel->getComponent<FollowTarget>();
  if (!follower) return;
  follower->target = car.ref();
  if (engine::ChaseCamera* chase = chaseCamera.get()) follower->lookat = chase->gameObject().ref();
  if (auto* derby = car.getComponent<aiDerbyScript>()) derby->healthImage = follower->HealthImage;
}

void DerbyModeIGM::setUpDriver(engine::GameObject& car, int i) {
  LevelDataDerbyModeScript* data = level();
  auto* driver = car.getComponent<engine::AIDriver>();
  if (!driver || !data) return;
  // The index is in range because spawnOpponents checked the route list before calling.
  driver->SetAIRoute(data->waypoints[static_cast<size_t>(i)].get());
  driver->SetAIMode(engine::AIMode::FollowWaypoints);
  // The target is set while the car still follows its route, so chasePlayer only has to switch the
  // mode.
  driver->SetChaseTarget(Player.get());
  driver->SetDerbyMode(true);
  // Holds until aiDerbyScript::backToRoute sets a fixed top speed on leaving a trigger.
  driver->SetAITopSpeed(static_cast<float>(data->Aispeed));
  driver->SetWaypointPassRadius(static_cast<float>(data->nextwaypoinypassRadius));
}

// --- Countdown and start ----------------------------------------------------------------------------

void DerbyModeIGM::startTheRace() { startRoutine(StartingRace(), "StartingRace"); }

// Counted from the call, the digits show at 1, 2 and 3 s, the cars are freed at 4 s with " START
// ", and the text is blanked at 5 s.
engine::Routine DerbyModeIGM::StartingRace() {
  for (const char* step : {" 3 ", " 2 ", " 1 "}) {
    co_await engine::seconds(1.0);
    SceneObjects::setText(StartRaceText, step);
  }
  co_await engine::seconds(1.0);
  SceneObjects::setText(StartRaceText, " START ");
  startRace();
  ShowObjects();
  co_await engine::seconds(1.0);
  SceneObjects::setText(StartRaceText, "  ");
  // update() runs the timer only once this is set, so the clock starts a second after the cars do.
  startGame = true;
}

void DerbyModeIGM::release(engine::GameObject* car) {
  holdZ(car, false);
  drive(car, true);
}

void DerbyModeIGM::startRace() {
  release(Player.get());
  const LevelDataDerbyModeScript* data = level();
  const int count = data ? data->totalAICars : 0;
  // Bounded by AICar as well, which is shorter than totalAICars when a spawn failed.
  for (int i = 0; i < count && i < static_cast<int>(AICar.size()); ++i) release(AICar[static_cast<size_t>(i)].get());
  startRoutine(SpawnHealthObject(), "SpawnHealthObject");
}

// --- Chasers ------------------------------------------------------------------------------------------

void DerbyModeIGM::StartChasing() {
  // Every call draws its own chaser; calls close together queue up.
  invoke("chasePlayer", 2.0, [this] { chasePlayer(); });
}

// Earlier chasers are not called off here: a chaser goes back to its route through its own
// aiDerbyScript, so several can chase at once, and a draw may hit one that already does.
void DerbyModeIGM::chasePlayer() {
  if (GameFinished || AICar.empty()) return;
  const int pick = world().random().range(0, static_cast<int>(AICar.size()));
  engine::GameObject* car = AICar[static_cast<size_t>(pick)].get();
  if (auto* driver = car ? car->getComponent<engine::AIDriver>() : nullptr)
    driver->SetAIMode(engine::AIMode::ChaseTarget);
}

// --- Each frame: the reward and the timer ------------------------------------------------------------------

void DerbyModeIGM::update() {
  // Comes before the timer, so a reward is handled before this frame's check for time running out.
  pickUpRewardResult();
  if (startGame && useTimer && !GameFinished) CalculateTime();
}

// The stored key works as a one-slot mailbox: 1 grants the extra time, 2 shows the no-reward
// panel, and any other value means there is nothing to do.
void DerbyModeIGM::pickUpRewardResult() {
  const int result = getKey(keys::rewardWacthed);
  if (result == 1) {
    addTime(kExtraTime);
    freezePlayer(false);
  } else if (result == 2) {
    SceneObjects::show(noRewardPanel, true);
  } else {
    return;
  }
  // Emptied once handled; otherwise the same result would be acted on again in the next frame.
  setKey(keys::rewardWacthed, 0);
}

void DerbyModeIGM::CalculateTime() {
  timer -= static_cast<float>(world().time().deltaTime);
  showTime();
  if (timer <= 0.0f) return TimeFinished();
  // The colour is chosen anew each frame, so a timer lifted back above 15 s turns green again.
  // Green needs more than 15.0, so at exactly 15.0 with seconds at 15 neither branch runs and the
  // colour stays.
  if (minutes == 0 && seconds < 15)
    setTimeColor(kRed);
  else if (timer > 15.0f)
    setTimeColor(kGreen);
}

void DerbyModeIGM::TimeFinished() { timeOver(timeFinishedPanel); }

void DerbyModeIGM::ExtraTimeBTN() {
  // At 950 MB or less no video is requested and the player gets the no-reward panel at once.
  if (memoryMB() <= kAnalyticsMemoryMB) return SceneObjects::show(noRewardPanel, true);
  requestRewardedVideo(false);
}

// --- Opponents destroyed, the win -----------------------------------------------------------------------------

void DerbyModeIGM::showMessage(const std::string& text, const glm::vec4* colour) {
  if (engine::Text* t = StartRaceText.get()) {
    t->fontSize = kMessageFontSize;
    t->text = text;
    // Without a colour the text keeps its last one, so "Opponent Destroyed" after a red "Vehicle
    // Destroyed" is red too.
    if (colour) t->color = *colour;
  }
  // Each message clears the text 2 s after it; a later one is cleared by the earlier's call.
  invoke("HideText", 2.0, [this] { HideText(); });
}

void DerbyModeIGM::HideText() { SceneObjects::setText(StartRaceText, ""); }

// Called by an opponent as it is wrecked, 5 s before its object is destroyed, so the count drops
// while the wreck still stands in the arena.
void DerbyModeIGM::RemoveCar(engine::GameObject* car) {
  // Drops references to cars that are already gone along with the given one; a leftover would keep
  // the list from emptying and hold back the win.
  std::erase_if(AICar, [car](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == car; });
  SceneObjects::setText(CarsLeftText, std::to_string(AICar.size()));
  showMessage("Opponent Destroyed", nullptr);
  if (AICar.empty()) LevelFinished();
}

void DerbyModeIGM::LevelFinished() {
  // A car reported twice, or a removal after the win, must not pay a second time.
  if (won_) return;
  // Set here rather than with GameFinished, which waits for ShowLevelComplete; MissionFail tests
  // won_ and so cannot fail the level in between.
  won_ = true;
  sendClearEvents(keys::derbyFirstAttempt(currentLevel), "_clear_1stAttempt", "_clear_overall");
  // A win after the player's vehicle was destroyed still counts: the fail panel goes, and
  // the one still on its way does not come.
  stopRoutine("ShowMissionFail");
  finishRun([this] { ShowLevelComplete(); });
}

void DerbyModeIGM::ShowLevelComplete() {
  // Stops the timer and the drawing of chasers, and makes opponents ignore new contacts.
  GameFinished = true;
  SceneObjects::show(MissionCompletePanel, true);
  useTimer = false;
  CalculatePoints();
  UnlockNextLevel();
  stopBannerHiding();
  bannerShowRectangle();
}

void DerbyModeIGM::CalculatePoints() { payPoints(100); }

void DerbyModeIGM::UnlockNextLevel() {
  raiseProgress(keys::unlockedDerbyLevels, static_cast<int>(LevlesScript.size()));
}

// --- The player out of the arena, destroyed -------------------------------------------------------------------

void DerbyModeIGM::putPlayerAtStart(bool stop) {
  engine::GameObject* car = Player.get();
  engine::GameObject* at = spawnPoint.get();
  if (!car || !at) return;
  engine::RigidBody* body = bodyOf(car);
  // With no body to teleport, the transform is set directly.
  if (!body) return car->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
  // playerHit passes true so the car arrives at rest; ResetCar passes false and its velocities are
  // not cleared here.
  if (stop) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  body->teleport(at->transform().position(), at->transform().rotation());
}

void DerbyModeIGM::playerHit() {
  // Tested before the count drops, so the hit that uses the last chance still puts the car back.
  // With 1 left, the first hit leaves 0 and the second fails the level.
  if (TotalChancesleft <= 0) return MissionFail();
  --TotalChancesleft;
  putPlayerAtStart(true);
  SceneObjects::setText(ChancesLeftText, std::to_string(TotalChancesleft));
}

void DerbyModeIGM::ResetCar() { putPlayerAtStart(false); }

void DerbyModeIGM::MissionFail() {
  // Once the level is won, a wreck that goes on to be hit does not turn the win into a loss.
  if (won_) return;
  showMessage("Vehicle Destroyed", &kRed);
  // LevelFinished stops this routine by the same name, so the two strings must match. A win within
  // its 1.5 s delay keeps the fail panel away.
  startRoutine(ShowMissionFail(), "ShowMissionFail");
  HideObjects();
  // Opponents check this only when a contact begins. A push already under way can still wreck the
  // last one, which is how a win can follow a loss.
  GameFinished = true;
  LevelFail();
  sendFailEvents(keys::firstAttempt(currentLevel), "_fail_1stattempt", "_fail_overall");
}

engine::Routine DerbyModeIGM::ShowMissionFail() {
  co_await engine::seconds(1.5);
  SceneObjects::show(MissionFailPanel, true);
  stopBannerHiding();
  bannerShowRectangle();
}

void DerbyModeIGM::LevelFail() { setKey(keys::lvlFailedAdCallDB, 1); }

// --- Damage overlay and pickups ----------------------------------------------------------------------------------

void DerbyModeIGM::showCarckPanel() {
  SceneObjects::show(CrackPanel, true);
  invoke("HideCrackPanel", 1.0, [this] { HideCrackPanel(); });
}

void DerbyModeIGM::HideCrackPanel() { SceneObjects::show(CrackPanel, false); }

void DerbyModeIGM::startSpawnHealthObj() { startRoutine(SpawnHealthObject(), "SpawnHealthObject"); }

// Places one pickup per run and ends. startRace starts the first run, and each further pickup
// needs a call to startSpawnHealthObj.
engine::Routine DerbyModeIGM::SpawnHealthObject() {
  co_await engine::seconds(respawingtime);
  // Fetched after the wait; an arena without pickup places, or no pickup template, ends the run
  // with nothing placed.
  LevelDataDerbyModeScript* data = level();
  if (!data || data->HealthSpawnPoint.empty() || healthobject.name.empty()) co_return;
  const int pick = world().random().range(0, static_cast<int>(data->HealthSpawnPoint.size()));
  engine::GameObject* at = data->HealthSpawnPoint[static_cast<size_t>(pick)].get();
  if (at) world().instantiate(healthobject.name, at->transform().position(), at->transform().rotation());
}

// --- Camera, banners and the next level
// -------------------------------------------------------------------------------

void DerbyModeIGM::camAngleChange() { switchFraming(chaseCamera.get(), {8.0f, 4.0f}, {2.3f, 2.19f}); }

void DerbyModeIGM::bannerShow() {
  if (AdsCallerManager* ads = AdCallerScriptComboObj.get()) ads->RequestBanner();
}

void DerbyModeIGM::NextLevel() {
  leave();
  const int next = currentLevel + 1;
  sendLevelEvent(next, "_load");
  // Written before the reload, because the new scene chooses its arena from the stored level in
  // setUpLevel.
  setKey(keys::currentLevel, next);
  LevelCompleteboolad = true;
  // With a table of 6 entries levelCount() is 5: Next on level 4 reloads the scene for level 5,
  // and Next on level 5 gives 6, so the key goes back to 0 and the free ride loads.
  if (next > levelCount()) {
    // After the last derby level the bike free ride follows.
    setKey(keys::currentLevel, 0);
    chainTo("BikeFreeMode");
  } else {
    reloadLevel();
  }
}

}  // namespace game

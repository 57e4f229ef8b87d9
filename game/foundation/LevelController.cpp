// The shared level flow: pause and suspend, banners, driving controls, analytics, leaving.
#include "game/foundation/LevelController.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Saturating.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/SteeringSettings.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/PathProgress.h"
#include "game/foundation/Points.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RewardOccasion.h"
#include "game/foundation/SceneObjects.h"
#include "game/foundation/StoredChoice.h"

namespace game {

namespace {

// Runs what the level modes share, with the Flow given at construction settling their differences:
// event prefix, memory gates, music volume and ads. A run begins with spawnPlayerVehicle, shows
// its timer through showTime and ends through finishInView, finishRun or timeOver. The pause and
// resume buttons move the clock, master volume, optional items and banners together, while the
// leaving operations call leave before they load a scene. Ad requests and scene hand-overs are
// written to the settings store as flags for other controllers to pick up.
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

LevelController::LevelController() : flow_(Flow{}) {}
LevelController::LevelController(const Flow& flow) : flow_(flow) {}

// --- Registration --------------------------------------------------------------------------

const engine::TypeInfo& LevelController::registerType(engine::TypeRegistry& r) {
  using L = LevelController;
  // Derived types reach this through their own registration, so it can run several times; addOnce
  // keeps the entry single.
  return r.addOnce<L>("LevelController", [&r](engine::TypeBuilder<L> t) {
    t.inherits(LevelScene::registerType(r))
        .fields(AERO_NAMED(L, OptionalItems, MissionCompletePanel, MissionFailPanel, currentPoints, TotalPoints,
                           TimeShow, BackGroundMusic, ButtonClickSound, ButtonBackSound, useTimer, points, camAngle))
        .ops(AERO_NAMED(L, PauseButton, ResumeButton, RestartLevel, LoadScene, modeSelectionClick, ExtraTimeBTN,
                        playButtonSound, playButtonBackSound, HideObjects, ShowObjects, ShowLevelLoadAd));
  });
}

// --- Settings, device and analytics ------------------------------------------------------------

int LevelController::getKey(const std::string& key) const { return Prefs(world()).get(key); }
void LevelController::setKey(const std::string& key, int value) { Prefs(world()).set(key, value); }
int LevelController::memoryMB() const { return DeviceInfo(world()).memoryMB(); }

// A negative gate means no gate. Otherwise the comparison is strict: with a gate of 950, a 950 MB
// device sends nothing and a 951 MB device sends.
bool LevelController::eventsAllowed() const { return flow_.eventMemoryMB < 0 || memoryMB() > flow_.eventMemoryMB; }

// With prefix "Abc ", level 3 and suffix "_pause" this gives "Abc 3_pause"; the blank becomes "_"
// only when the event is sent.
std::string LevelController::levelEvent(int level, const std::string& suffix) const {
  return flow_.eventPrefix + std::to_string(level) + suffix;
}

void LevelController::sendEvent(const std::string& suffix) { sendLevelEvent(currentLevel, suffix); }

void LevelController::sendLevelEvent(int level, const std::string& suffix) {
  if (eventsAllowed()) CustomAnalytics::eventMessage(world(), levelEvent(level, suffix));
}

void LevelController::sendClearEvents(const std::string& markerKey, const std::string& firstSuffix,
                                      const std::string& overallSuffix) {
  // Below the memory gate the marker is neither read nor written.
  if (eventsAllowed())
    CustomAnalytics::sendClear(world(), markerKey, levelEvent(firstSuffix), levelEvent(overallSuffix));
}

void LevelController::sendFailEvents(const std::string& markerKey, const std::string& firstSuffix,
                                     const std::string& overallSuffix) {
  // A failure sends one event, the first-attempt or the overall one, whereas sendClearEvents can
  // send both. The gate again leaves the marker untouched.
  if (eventsAllowed())
    CustomAnalytics::sendFirstOrOverall(world(), markerKey, levelEvent(firstSuffix), levelEvent(overallSuffix));
}

void LevelController::setWheelSteering(bool on) { engine::SteeringSettings::of(world()).SetWheelSteering(on); }
void LevelController::setTiltSteering(bool on) { engine::SteeringSettings::of(world()).SetTiltSteering(on); }

// Wheel and tilt exclude each other, and 0 switches both off, which leaves the buttons.
// useSteeringWheel remembers the choice so that ShowObjects can restore the wheel after
// HideObjects.
void LevelController::applyControls(int controls) {
  useSteeringWheel = controls == 1;
  setWheelSteering(controls == 1);
  setTiltSteering(controls == 2);
}

void LevelController::CheckSound() {
  const int sound = getKey(keys::soundControl);
  // Any other stored value leaves the three volumes as they are. A missing key reads 0 and so
  // mutes them.
  if (sound != 0 && sound != 1) return;
  SceneObjects::setVolume(BackGroundMusic, sound == 1 ? flow_.musicVolume : 0.0f);
  SceneObjects::setVolume(ButtonClickSound, sound == 1 ? 1.0f : 0.0f);
  SceneObjects::setVolume(ButtonBackSound, sound == 1 ? 1.0f : 0.0f);
}

void LevelController::stopBusyIndicator() {
  // A level reached through Next or a mode chain arrives with the loading spinner running.
  if (auto* busy = world().service<engine::BusyIndicator>()) busy->stop();
}

// The limit is strict: a device with exactly 2048 MB gets the shorter distance of 300. A null root
// or one without a camera is passed over.
void LevelController::setFarClip(engine::GameObject* cameraRoot) {
  if (!cameraRoot) return;
  if (auto* c = cameraRoot->getComponentInChildren<engine::Camera>(true))
    c->farClip = memoryMB() > 2048 ? 500.0f : 300.0f;
}

// --- Lifecycle ------------------------------------------------------------------------------------

void LevelController::onEnable() { runClock(); }

// Set again each frame after the updates, so that code which changed the time scale during the
// frame cannot set a paused game moving.
void LevelController::lateUpdate() {
  if (IsAlreadyPaused) setTimeScale(0.0);
}

// --- Driving controls ------------------------------------------------------------------------------

void LevelController::HideObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, false);
  // useSteeringWheel is deliberately not cleared here, since ShowObjects reads it to decide
  // whether the wheel comes back.
  if (flow_.steeringFollowsControls) setWheelSteering(false);
}

void LevelController::ShowObjects() {
  for (auto& item : OptionalItems) SceneObjects::show(item, true);
  // Without the useSteeringWheel test, a player on buttons or tilt would be given the wheel after
  // every pause.
  if (flow_.steeringFollowsControls && useSteeringWheel) setWheelSteering(true);
}

// --- Spawning and the player's vehicle -----------------------------------------------------------------

engine::GameObject* LevelController::spawnAt(const std::vector<engine::TemplateRef>& templates, int index,
                                             engine::GameObject* at) {
  // A bad index or a missing pose is logged and answered with null, so callers must check the
  // result before using the object.
  if (index < 0 || index >= static_cast<int>(templates.size()) || !at) {
    spdlog::error("{}: no template {} or no pose to spawn it at (level {})", typeName(), index, currentLevel);
    return nullptr;
  }
  return world().instantiate(templates[static_cast<size_t>(index)].name, at->transform().position(),
                             at->transform().rotation());
}

engine::GameObject* LevelController::spawnPlayerVehicle(const std::vector<engine::TemplateRef>& templates) {
  Prefs prefs(world());
  const int vehicle = StoredChoice::vehicle(prefs, static_cast<int>(templates.size()), typeName());
  engine::GameObject* car = spawnAt(templates, vehicle, spawnPoint.get());
  // A failed spawn empties Player, so playerBody and playerCar return null and freezePlayer does
  // nothing, instead of acting on an earlier vehicle.
  Player = car ? car->ref() : engine::Ref<engine::GameObject>();
  return car;
}

engine::RigidBody* LevelController::playerBody() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<engine::RigidBody>() : nullptr;
}

engine::CarController* LevelController::playerCar() const {
  engine::GameObject* p = Player.get();
  return p ? p->getComponent<engine::CarController>() : nullptr;
}

int LevelController::pathCounter(const std::function<PathProgress*()>& scriptOfPlayer) const {
  engine::GameObject* p = Player.get();
  // The script is looked up only when Player changes, and a lookup that found nothing is kept too:
  // the counter then reads 0 until another vehicle becomes Player.
  if (p != pathCounterOf_.get()) {
    pathCounterOf_ = p ? p->ref() : engine::Ref<engine::GameObject>();
    pathScript_ = engine::refTo(scriptOfPlayer());
  }
  const PathProgress* s = pathScript_.get();
  return s ? s->counter : 0;
}

void LevelController::freezePlayer(bool frozen) {
  // A kinematic body is no longer moved by forces or gravity, so the vehicle holds its place until
  // this is called with false.
  if (engine::RigidBody* body = playerBody()) body->setKinematic(frozen);
}

// --- Timer, points and progress -----------------------------------------------------------------------------

void LevelController::showTime() {
  // For example 75.9 becomes 75 and shows as "01:15". The minutes and seconds fields are updated
  // even when there is no text to write to.
  const int whole = static_cast<int>(timer);  // truncated toward zero
  minutes = whole / 60;
  seconds = whole % 60;
  engine::Text* text = TimeShow.get();
  if (!text) return;
  // Made anew only when the whole seconds changed; the text already showing it is left alone.
  if (whole != shownWhole_ || shownTime_.empty()) {
    shownTime_ = twoDigits(minutes) + ":" + twoDigits(seconds);
    shownWhole_ = whole;
  }
  if (text->text != shownTime_) text->text = shownTime_;
}

void LevelController::setTimeColor(const glm::vec4& c) {
  if (engine::Text* t = TimeShow.get(); t && t->color != c) t->color = c;
}

void LevelController::payPoints(int amount) {
  // The saturating sum stops at the integer limit instead of wrapping round to a negative score.
  points = engine::Saturating::add(points, amount);
  Prefs prefs(world());
  // The whole of points is handed over, including what the scene set beforehand: with points at
  // 200 and an amount of 50, that is 250.
  const int total = Points::add(prefs, points);
  SceneObjects::setText(TotalPoints, std::to_string(total));
  SceneObjects::setText(currentPoints, std::to_string(points));
}

void LevelController::raiseProgress(const std::string& progressKey, int levelCount) {
  Prefs prefs(world());
  LevelProgress::raise(prefs, progressKey, currentLevel, levelCount);
}

// --- End of the run -------------------------------------------------------------------------------------------

void LevelController::finishRun(std::function<void()> showLevelComplete) {
  // Set at once, not with the delayed panel, so a restart during the wait already sends no
  // "_restart" event.
  GameFinished = true;
  // A fail panel left up would cover the finish, and runOutcome would answer "fail" until the
  // complete panel appears.
  if (SceneObjects::showing(MissionFailPanel)) SceneObjects::show(MissionFailPanel, false);
  HideObjects();
  invoke("ShowLevelComplete", 3.0, std::move(showLevelComplete));
}

void LevelController::finishInView(const std::string& markerKey, engine::Transform* camera,
                                   const engine::GameObject* finishPose, std::function<void()> showLevelComplete) {
  sendClearEvents(markerKey, "_clear_1stattempt", "_clear_overall");
  // Without a camera or a finish pose the view stays where it is, but the run still finishes
  // below.
  if (camera && finishPose)
    camera->setPositionAndRotation(finishPose->transform().position(), finishPose->transform().rotation());
  finishRun(std::move(showLevelComplete));
}

void LevelController::switchFraming(engine::ChaseCamera* chase, Framing farView, Framing nearView) {
  if (chase) {
    // camAngle is read before it is flipped: true applies the far framing now and makes the next
    // call apply the near one.
    const Framing& next = camAngle ? farView : nearView;
    chase->SetFollowDistance(next.distance);
    chase->SetFollowHeight(next.height);
  }
  // Flipped even without a chase camera, so the alternation does not depend on one being there.
  camAngle = !camAngle;
}

void LevelController::addTime(float extraSeconds) {
  // Takes back the hiding and the timer stop of timeOver. The body that timeOver froze is not
  // released here.
  ShowObjects();
  useTimer = true;
  timer += extraSeconds;
}

void LevelController::timeOver(const engine::Ref<engine::GameObject>& panel) {
  SceneObjects::show(panel, true);
  useTimer = false;
  HideObjects();
  // The clock is not stopped here as it is in PauseButton, so the vehicle has to be held or it
  // would roll on behind the panel.
  freezePlayer(true);
  sendEvent("_timeover");
}

// --- Advertisements ---------------------------------------------------------------------------------------------

void LevelController::requestRewardedVideo(bool forFuel) {
  // Every request names its own occasion and clears the others, so the reward routing of the
  // ad controller answers this one with the level's own result key.
  RewardOccasion::forInLevel(forFuel);
  // Raised last: this flag is what the ad controller acts on, so the occasion must already be
  // named by then.
  setKey(keys::rewardAdCallDB, 1);
}

void LevelController::ExtraTimeBTN() { requestRewardedVideo(false); }

void LevelController::scheduleLevelLoadAd() {
  // The flag is tested when scheduling, not when the delayed call runs; ShowLevelLoadAd then
  // clears it, so one raising gives one request.
  if (LevelLoadAd::LoadAdBool) invoke("ShowLevelLoadAd", 1.0, [this] { ShowLevelLoadAd(); });
}

void LevelController::ShowLevelLoadAd() {
  if (memoryMB() > flow_.levelLoadAdMemoryMB) setKey(keys::loadAdCallDB, 1);
  // Cleared even when the memory gate held the request back, so a skipped ad is not carried over
  // to the next level.
  LevelLoadAd::LoadAdBool = false;  // the same value as MainMenuManager::LoadAdBool
}

void LevelController::scheduleLevelCompleteAd() {
  // A flow without this flag never schedules the ad, and one that has it does so only while the
  // flag reads true.
  if (flow_.levelCompleteAd && *flow_.levelCompleteAd)
    invoke("showlevelcompletead", 1.0, [this] { showlevelcompletead(); });
}

void LevelController::showlevelcompletead() {
  setKey(keys::loadAdCallDB, 1);
  // Lowered once the request is out, so further completions ask for nothing until the flag is
  // raised again.
  if (flow_.levelCompleteAd) *flow_.levelCompleteAd = false;
}

// --- Pause -------------------------------------------------------------------------------------------------------

void LevelController::requestPauseAd() { setKey(keys::loadAdCallDB, 1); }

// ResumeButton undoes these steps, so a step added to one usually needs its counterpart in the
// other. The panel may be null; the game then pauses without one.
void LevelController::PauseButton(engine::GameObject* panel) {
  sendEvent("_pause");
  setMasterVolume(0.0f);
  if (panel) panel->setActive(true);
  HideObjects();
  // The hook runs with the panel up and the items hidden, but before the clock is stopped.
  onPaused();
  requestPauseAd();
  stopBannerHiding();
  bannerShowRectangle();
  stopClock();
}

void LevelController::ResumeButton(engine::GameObject* panel) {
  // Started first, so that onResumed and the steps around it already run on a moving clock.
  runClock();
  setMasterVolume(1.0f);
  sendEvent("_resume");
  if (panel) panel->setActive(false);
  ShowObjects();
  onResumed();
  startBannerHiding();
  bannerHideRect();
}

// --- Leaving ---------------------------------------------------------------------------------------------------------

void LevelController::reloadLevel() {
  // Loading the active scene by its own build index starts the level afresh; without an active
  // scene nothing happens.
  if (const engine::Scene* active = world().activeScene()) world().loadScene(active->buildIndex());
}

bool LevelController::chainTo(const std::string& sceneName) {
  // When the scene cannot be loaded the player stays here, so the loading screen and the spinner
  // are taken down again and false lets the caller carry on.
  if (world().loadScene(sceneName)) return true;
  SceneObjects::show(loadingScreen, false);
  stopBusyIndicator();
  return false;
}

void LevelController::onRestart() {
  // A restart after the finish is a replay, not an abandoned run, and is not reported.
  if (!GameFinished) sendEvent("_restart");
}

void LevelController::RestartLevel() {
  leave();
  onRestart();
  reloadLevel();
}

void LevelController::LoadScene(const std::string& sceneName) {
  leave();
  world().loadScene(sceneName);
}

void LevelController::modeSelectionClick() {
  leave(flow_.modeSelection);
  // Written before the load, so the flag is already waiting when scene 1 starts and looks for it.
  setKey(keys::modeselection, 1);
  world().loadScene(1);
}

// The complete panel wins if both are showing. Null means that neither is, so test the result
// before using it as text.
const char* LevelController::runOutcome() const {
  if (SceneObjects::showing(MissionCompletePanel)) return "complete";
  if (SceneObjects::showing(MissionFailPanel)) return "fail";
  return nullptr;
}

}  // namespace game

// Recording a level run.
#include "game/foundation/ReplayRecorder.h"

#include <spdlog/spdlog.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonClicks.h"
#include "engine/vehicles/CarController.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelController.h"
#include "game/foundation/LevelRun.h"

namespace game {

namespace {

using Kind = engine::ReplayEvent::Kind;

// Records a run in step with the world's callbacks. sceneWillLoad() takes a snapshot of the
// starting state, sceneLoaded() turns it into run_ when the scene has a level controller, and then
// preUpdate() adds frame times and input, fixedStep() adds vehicle input, poses and hashes, and
// endFrame() looks for the result. finish() completes run_ and hands it to onFinished. The frame
// and step numbers stored here are the ones ReplayPlayer counts by.
int settingOf(const engine::ReplayData& d, const std::string& key) {
  auto it = d.settings.find(key);
  return it == d.settings.end() ? 0 : it->second;
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::World& world, Identity identity)
    : world_(world), identity_(std::move(identity)) {
  auto clicks = std::make_shared<engine::ButtonClicks>();
  // The listener captures this, so the destructor has to clear it: the service is held by the
  // world and can outlive the recorder.
  clicks->listener = [this](const engine::Button& b) { clicked(b); };
  world_.setService(clicks);
}

ReplayRecorder::~ReplayRecorder() {
  if (auto* clicks = world_.service<engine::ButtonClicks>()) clicks->listener = nullptr;
}

// Taken before the load, because loading may advance the clock, draw random numbers or change
// settings. It goes into before_, leaving a run still being recorded in run_ untouched.
void ReplayRecorder::sceneWillLoad(const std::string&, bool single) {
  // Additive loads neither start nor end a run.
  if (!single) return;
  engine::ReplayData& d = before_;
  d = engine::ReplayData{};
  d.gameVersion = identity_.gameVersion;
  d.seed = identity_.seed;
  d.frameDt = identity_.frameDt;
  d.keepClock(world_.time());
  d.random = world_.random().state();
  if (auto* store = world_.service<engine::SettingsStore>())
    for (const auto& [key, value] : store->snapshot()) d.settings[key] = value;
  if (classValues) d.classValues = classValues();
}

void ReplayRecorder::sceneLoaded(engine::Scene& scene, bool single) {
  if (!single) return;
  // A run still in progress is dropped here without reaching onFinished.
  stop();
  LevelController* controller = LevelRun::controllerIn(scene);
  if (!controller) return;
  run_ = before_;
  run_.scene = scene.name();
  // The vehicle has to be read first, since the two colour keys depend on it. A missing setting
  // reads as 0.
  run_.vehicle = settingOf(run_, keys::selectedVehicle);
  run_.paint = settingOf(run_, keys::vehicleBodyColor(run_.vehicle));
  run_.windowColor = settingOf(run_, keys::vehicleWindowColor(run_.vehicle));
  reserveRoom();
  controller_ = engine::refTo(controller);
  recording_ = true;
  // Input remembered from an earlier run is reset, so that anything held as the level starts shows
  // up as a change in its first frame.
  between_.clear();
  held_.clear();
  analog_ = 0.0f;
  touches_ = 0;
  checkpoints_ = 0;
}

// Room for a run of a few minutes at once: a record that grows as it goes copies itself over
// and over into fresh memory, which costs more than the recording itself.
void ReplayRecorder::reserveRoom() {
  // 180 s at 50 steps per second reserves 9000 steps. This is capacity, not a limit: a longer run
  // still grows.
  constexpr std::size_t kSeconds = 180, kSteps = kSeconds * 50;
  run_.frameDts.reserve(std::size_t(kSeconds / identity_.frameDt) + 1);
  run_.steps.reserve(kSteps);
  run_.poses.reserve(kSteps / engine::ReplayData::kPoseEvery + 1);
  run_.hashes.reserve(kSteps / engine::ReplayData::kStepsPerHash + 1);
}

void ReplayRecorder::stop() {
  recording_ = false;
  controller_.reset();
}

void ReplayRecorder::clicked(const engine::Button& button) {
  // A click inside a frame is the game's own doing (a routine, a bot): the replay's game does it again.
  if (recording_ && !inFrame_) between_.push_back({0, Kind::Click, button.gameObject().path()});
}

void ReplayRecorder::autopilot(bool on) {
  // Frame 0 is a placeholder; recordInput() fills in the real number when the next frame begins.
  if (recording_ && !inFrame_) between_.push_back({0, Kind::Autopilot, on ? "on" : "off"});
}

void ReplayRecorder::preUpdate() {
  // Set even when nothing is being recorded, because a level may load in the middle of this frame.
  inFrame_ = true;
  if (!recording_) return;
  // Pushed before recordInput(), which takes the frame index from the size: the first frame gives
  // size 1 and index 0.
  run_.frameDts.push_back(world_.time().unscaledDeltaTime);
  recordInput();
}

void ReplayRecorder::recordInput() {
  const engine::Input& in = world_.input();
  const auto frame = static_cast<std::uint32_t>(run_.frameDts.size() - 1);
  auto add = [&](Kind kind, const std::string& text, float x = 0, float y = 0, float dx = 0, float dy = 0) {
    run_.events.push_back({frame, kind, text, x, y, dx, dy});
  };
  for (const auto& key : in.keysDownThisFrame()) add(Kind::KeyDown, key);
  for (const auto& key : in.keysUpThisFrame()) add(Kind::KeyUp, key);
  // Held inputs are stored as changes: with A held before and B now, this adds Held B and Released
  // A. An unchanged set adds nothing.
  if (in.heldInputs() != held_) {
    for (const auto& name : in.heldInputs())
      if (!held_.count(name)) add(Kind::Held, name);
    for (const auto& name : held_)
      if (!in.heldInputs().count(name)) add(Kind::Released, name);
    held_ = in.heldInputs();
  }
  // The assignment inside the call stores the new value for the next comparison as well as
  // recording it.
  if (in.analogSteer() != analog_) add(Kind::Analog, "", analog_ = in.analogSteer());
  if (in.touchCount() != touches_) add(Kind::Touches, "", static_cast<float>(touches_ = in.touchCount()));
  for (const engine::PointerEvent& e : in.pointerEvents()) {
    const Kind kind = e.type == engine::PointerEvent::Type::Down   ? Kind::PointerDown
                      : e.type == engine::PointerEvent::Type::Drag ? Kind::PointerDrag
                                                                   : Kind::PointerUp;
    add(kind, "", e.position.x, e.position.y, e.delta.x, e.delta.y);
  }
  // Clicks and bot switches made since the last frame take the coming frame's number, which keeps
  // the events in ascending order as ReplayPlayer::beforeFrame() needs.
  for (engine::ReplayEvent& e : between_) {
    e.frame = frame;
    run_.events.push_back(std::move(e));
  }
  between_.clear();
}

void ReplayRecorder::fixedStep(double) {
  if (recording_) recordStep();
}

void ReplayRecorder::recordStep() {
  LevelController* controller = controller_.get();
  engine::CarController* car = controller ? playerCar_.of(*controller) : nullptr;
  const engine::DriveInput in = car ? car->currentInput() : engine::DriveInput{};
  // A step without a car still adds an entry, so that an index into steps stays equal to the step
  // number.
  run_.steps.push_back({in.throttle, in.brake, in.steer, in.nitro});
  const std::size_t n = run_.steps.size();
  // Counting from n - 1 gives the first step a pose: if kPoseEvery were 5, steps 1, 6 and 11 would
  // have one. Hashes use n, so the first comes after a full interval.
  if ((n - 1) % engine::ReplayData::kPoseEvery == 0) {
    engine::ReplayPose pose{0, 0, 0, 0, 0, 0, 0};  // no vehicle yet: a zero rotation says so
    if (engine::RigidBody* body = car ? car->rigidBody() : nullptr) {
      const glm::vec3 p = body->position();
      const glm::quat q = body->rotation();
      pose = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    }
    run_.poses.push_back(pose);
  }
  if (n % engine::ReplayData::kStepsPerHash == 0) run_.hashes.push_back(LevelRun::stateHash(world_));
}

void ReplayRecorder::endFrame() {
  inFrame_ = false;
  if (!recording_ || run_.frameDts.empty()) return;  // the frame that loaded the level is not part of it
  LevelController* controller = controller_.get();
  if (!controller) return stop();
  // One entry per checkpoint, holding the steps run so far; two passed in the same frame get the
  // same number.
  for (int passed = controller->checkpointsPassed(); checkpoints_ < passed; ++checkpoints_)
    run_.checkpoints.push_back(static_cast<std::uint32_t>(run_.steps.size()));
  if (const char* outcome = controller->runOutcome())
    finish(outcome);
  else if (stepLimit_ > 0 && run_.steps.size() >= stepLimit_)
    finish("cut");
}

void ReplayRecorder::finish(const char* outcome) {
  // Not tested for null here: endFrame() has just done so, and has also made sure that frameDts is
  // not empty for the subtraction below.
  LevelController* controller = controller_.get();
  run_.outcome = outcome;
  run_.level = controller->currentLevel;
  run_.points = controller->points;
  run_.finishFrame = static_cast<std::uint32_t>(run_.frameDts.size() - 1);
  // A count, unlike finishFrame, which is an index: after 9000 steps it is 9000, the value
  // ReplayPlayer's step_ reaches.
  run_.finishStep = static_cast<std::uint32_t>(run_.steps.size());
  // Recording ends before onFinished is called, so clicks made by that callback are not added to
  // this run.
  stop();
  spdlog::info("Recorded {} level {}: {} at frame {}, {} points", run_.scene, run_.level, run_.outcome,
               run_.finishFrame, run_.points);
  if (onFinished) onFinished(run_);
}

}  // namespace game

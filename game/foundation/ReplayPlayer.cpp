// Playing a recorded level run again and comparing it with the recording.
#include "game/foundation/ReplayPlayer.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/vehicles/CarController.h"
#include "game/foundation/LevelController.h"
#include "game/foundation/LevelRun.h"
#include "game/foundation/ReplayDriver.h"

namespace game {

namespace {

using Kind = engine::ReplayEvent::Kind;

// Replays a run by walking the recording with three cursors: frame_, step_ and nextEvent_. After
// begin() succeeds, each frame goes through beforeFrame(), preUpdate(), the fixed steps and
// endFrame() until done(). The player feeds recorded input in and compares hashes and the result
// coming out; differences go to diverge(), which keeps the first, and reached() needs that to be
// empty.
std::string seconds(std::uint32_t steps, double dt) { return std::to_string(static_cast<int>(steps * dt + 0.5)); }

}  // namespace

ReplayPlayer::ReplayPlayer(engine::World& world, engine::ReplayData data) : world_(world), data_(std::move(data)) {}
ReplayPlayer::~ReplayPlayer() = default;

bool ReplayPlayer::begin(std::string* error) {
  // Clock and random state are restored before the scene loads, so that anything loading takes
  // from them starts from the recorded values.
  data_.restoreClock(world_.time());
  world_.random().setState(data_.random);
  if (!world_.loadScene(data_.scene)) {
    if (error) *error = world_.lastLoadError();
    return false;
  }
  // Completes the load now, so that activeScene() below can be checked against the recorded scene
  // instead of waiting for a later frame.
  world_.applyPendingLoads();
  engine::Scene* scene = world_.activeScene();
  LevelController* controller = scene && scene->name() == data_.scene ? LevelRun::controllerIn(*scene) : nullptr;
  if (!controller) {
    if (error)
      *error = world_.lastLoadError().empty() ? "scene " + data_.scene + " is not a level" : world_.lastLoadError();
    return false;
  }
  controller_ = engine::refTo(controller);
  begun_ = true;
  return true;
}

// finishFrame is the index of the last recorded frame, so that frame still has to run: with
// finishFrame 99, done() turns true once frame_ is 100.
bool ReplayPlayer::done() const { return !begun_ || stopped_ || frame_ > data_.finishFrame; }

double ReplayPlayer::frameDt() const { return frame_ < data_.frameDts.size() ? data_.frameDts[frame_] : data_.frameDt; }

void ReplayPlayer::diverge(const std::string& what) {
  // Later differences usually follow from the first, so that one is kept.
  if (divergence_.empty()) divergence_ = what;
}

void ReplayPlayer::click(const std::string& path) {
  engine::GameObject* o = world_.findAnywhere(path);
  auto* button = o ? o->getComponent<engine::Button>() : nullptr;
  if (!button) return diverge("frame " + std::to_string(frame_) + ": no button " + path + " to press");
  button->click();
}

void ReplayPlayer::beforeFrame() {
  engine::Input& in = world_.input();
  // The cursor stops at the first event of another frame, so events must be stored in ascending
  // frame order and this must be called for each frame; an event left behind would block those
  // after it.
  for (; nextEvent_ < data_.events.size() && data_.events[nextEvent_].frame == frame_; ++nextEvent_) {
    const engine::ReplayEvent& e = data_.events[nextEvent_];
    switch (e.kind) {
      case Kind::KeyDown:
        in.pressKey(e.text);
        break;
      case Kind::KeyUp:
        in.releaseKey(e.text);
        break;
      case Kind::Held:
        in.setHeld(e.text, true);
        break;
      case Kind::Released:
        in.setHeld(e.text, false);
        break;
      case Kind::Analog:
        in.setAnalogSteer(e.x);
        break;
      case Kind::Touches:
        in.setTouchCount(static_cast<int>(e.x));
        break;
      case Kind::PointerDown:
      case Kind::PointerDrag:
      case Kind::PointerUp: {
        const auto type = e.kind == Kind::PointerDown   ? engine::PointerEvent::Type::Down
                          : e.kind == Kind::PointerDrag ? engine::PointerEvent::Type::Drag
                                                        : engine::PointerEvent::Type::Up;
        in.pushPointer({type, glm::vec2(e.x, e.y), glm::vec2(e.dx, e.dy)});
        break;
      }
      case Kind::Click:
        click(e.text);
        break;
      case Kind::Autopilot:
        // Without an autopilot callback, or when it returns false, the switch counts as a
        // divergence but the replay goes on.
        if (!autopilot || !autopilot(e.text == "on"))
          diverge("frame " + std::to_string(frame_) + ": the driving bot could not be switched " + e.text);
        break;
    }
  }
}

void ReplayPlayer::driveThePlayer() {
  LevelController* controller = controller_.get();
  engine::CarController* car = controller ? playerCar_.of(*controller) : nullptr;
  // Called repeatedly because the car may not exist yet or may be replaced; the component test
  // keeps a car from getting a second driver.
  if (!car || car->gameObject().getComponent<ReplayDriver>()) return;
  auto& driver = car->gameObject().addComponent<ReplayDriver>();
  driver.source = [this] {
    // Past the last recorded step the vehicle gets a default input.
    if (step_ >= data_.steps.size()) return engine::DriveInput{};
    // step_ counts finished steps, so it is also the index of the one being run. The first read
    // must come before fixedStep() raises it to 1, or steps[0] would be skipped.
    const engine::ReplayStep& s = data_.steps[step_];
    return engine::DriveInput{s.throttle, s.brake, s.steer, s.nitro};
  };
}

void ReplayPlayer::preUpdate() {
  if (begun_) driveThePlayer();
}

void ReplayPlayer::fixedStep(double) {
  if (!begun_ || stopped_) return;
  ++step_;
  if (step_ % engine::ReplayData::kStepsPerHash == 0) {
    // The first hash was taken after kStepsPerHash steps, so that step compares with hashes[0] and
    // twice as many steps with hashes[1].
    const std::size_t i = step_ / engine::ReplayData::kStepsPerHash - 1;
    if (i >= data_.hashes.size())
      diverge("the run went on past the recorded finish (step " + std::to_string(step_) + ")");
    else if (LevelRun::stateHash(world_) != data_.hashes[i])
      diverge("the vehicles' state differs at " + seconds(step_, data_.fixedDeltaTime) + " s of game time (step " +
              std::to_string(step_) + ")");
  }
  // A car that appeared during this step gets its driver before the next one.
  driveThePlayer();
}

void ReplayPlayer::endFrame() {
  if (!begun_ || stopped_) return;
  LevelController* controller = controller_.get();
  if (!controller) {
    diverge("the level was left at frame " + std::to_string(frame_));
    stopped_ = true;
    return;
  }
  const char* outcome = controller->runOutcome();
  // A run cut short by its recorder ends on its last frame without a result.
  if (!outcome && data_.outcome == "cut" && frame_ == data_.finishFrame) outcome = "cut";
  // On a result frame_ is not raised, so it still names the frame that just ran and can be
  // compared directly with finishFrame.
  if (outcome) {
    outcome_ = outcome;
    finishFrame_ = frame_;
    finishStep_ = step_;
    points_ = controller->points;
    stopped_ = true;
    if (frame_ != data_.finishFrame || step_ != data_.finishStep)
      diverge("the result came at frame " + std::to_string(frame_) +
              " (recorded: " + std::to_string(data_.finishFrame) + ")");
    if (outcome_ != data_.outcome) diverge("the level ended with " + outcome_ + " (recorded: " + data_.outcome + ")");
    if (points_ != data_.points)
      diverge("the level paid " + std::to_string(points_) + " points (recorded: " + std::to_string(data_.points) + ")");
    return;
  }
  ++frame_;
  if (frame_ > data_.finishFrame) {
    diverge("no result by the recorded finish frame " + std::to_string(data_.finishFrame));
    // frame_ has already moved past the end, so the last frame run is one less. outcome_ stays
    // empty, which also keeps reached() false.
    finishFrame_ = frame_ - 1;
  }
}

bool ReplayPlayer::reached() const { return begun_ && divergence_.empty() && !outcome_.empty(); }

}  // namespace game

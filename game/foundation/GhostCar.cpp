// Driving the ghost along the best run's poses and timing the checkpoints against it.
#include "game/foundation/GhostCar.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelController.h"
#include "game/foundation/LevelRun.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/ReplayLibrary.h"

namespace game {

namespace {

bool present(const engine::ReplayPose& p) { return p.qw != 0.0f || p.qx != 0.0f || p.qy != 0.0f || p.qz != 0.0f; }

// The count of steps run when the best run's vehicle was first asked to move (that step included).
std::int64_t firstDrive(const engine::ReplayData& run) {
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    const engine::ReplayStep& s = run.steps[i];
    if (engine::DriveInput{s.throttle, s.brake, s.steer, s.nitro}.any()) return static_cast<std::int64_t>(i) + 1;
  }
  return 0;
}

}  // namespace

void GhostCar::start() {
  if (engine::Text* t = GhostTime.get()) t->text.clear();
  showPlate(false);
  startedAt_ = world().time().fixedTime;
  if (Prefs(world()).get(keys::ghostOff) == 1) return;
  auto* library = world().service<ReplayLibrary>();
  controller_ = engine::refTo(world().findObjectOfType<LevelController>());
  LevelController* controller = controller_.get();
  const engine::Scene* scene = world().activeScene();
  if (!library || !controller || !scene) return;
  run_ = library->best(scene->name(), controller->currentLevel);
  if (!run_) return;
  runStart_ = firstDrive(*run_);
  spdlog::info("Ghost: the best run of {} level {} ({:.2f} s)", scene->name(), controller->currentLevel,
               run_->finishStep * run_->fixedDeltaTime);
}

std::int64_t GhostCar::stepsSinceStart() const {
  const engine::GameTime& t = world().time();
  return static_cast<std::int64_t>(std::llround((t.fixedTime - startedAt_) / t.fixedDeltaTime));
}

void GhostCar::fixedUpdate() {
  if (!run_) return;
  step_ = stepsSinceStart();
  LevelController* controller = controller_.get();
  engine::CarController* car = controller ? playerCar_.of(*controller) : nullptr;
  if (!car) return;
  if (!ghost_) build(car->gameObject());
  // The car's input of the step before this one (its controller runs after this one): the first
  // that moves it starts the clock, counted as the best run's is, that step included.
  if (liveStart_ < 0 && car->currentInput().any()) liveStart_ = step_ - 1;
}

void GhostCar::lateUpdate() {
  // After every update: the checkpoint a player script counted this frame is seen this frame, as
  // the recording saw it; and the ghost stands where the best run was after as many steps as the
  // player's vehicle has run (both move at the fixed steps).
  if (!run_) return;
  step_ = stepsSinceStart();
  const double since = liveStart_ < 0 ? 0.0 : static_cast<double>(step_ - liveStart_);
  if (ghost_) place(static_cast<double>(runStart_) + since);
  checkpoints();
  if (hideAt_ >= 0.0 && world().time().time >= hideAt_) {
    if (engine::Text* text = GhostTime.get()) text->text.clear();
    showPlate(false);
    hideAt_ = -1.0;
  }
}

void GhostCar::build(engine::GameObject& car) {
  engine::GameObject& root = world().createObject("GhostCar");
  ghost_ = root.ref();
  const glm::vec3 carAt = car.transform().position();
  const glm::quat toCar = glm::inverse(car.transform().rotation());
  std::function<void(engine::GameObject&)> copy = [&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* r = o.getComponent<engine::MeshRenderer>()) {
      engine::GameObject& part = world().createObject(o.name());
      part.setParent(&root, false);
      part.transform().setLocalPosition(toCar * (o.transform().position() - carAt));
      part.transform().setLocalRotation(toCar * o.transform().rotation());
      part.transform().setLocalScale(o.transform().lossyScale());
      auto& look = part.addComponent<engine::MeshRenderer>();
      look.shape = r->shape;
      look.vertices = r->vertices;
      look.uvs = r->uvs;
      look.color = tint;  // no material: the see-through tint alone
      look.castShadows = false;
    }
    for (auto& child : o.children()) copy(*child);
  };
  copy(car);
  root.setActive(false);
}

void GhostCar::place(double ghostStep) {
  engine::GameObject* g = ghost_.get();
  const auto& poses = run_->poses;
  if (!g || poses.empty()) return;
  // Pose k was taken after step 5k + 1 of the best run.
  const double at = std::max(0.0, (ghostStep - 1.0) / engine::ReplayData::kPoseEvery);
  const std::size_t i = std::min(static_cast<std::size_t>(at), poses.size() - 1);
  const std::size_t j = std::min(i + 1, poses.size() - 1);
  const engine::ReplayPose &a = poses[i], &b = present(poses[j]) ? poses[j] : poses[i];
  if (!present(a)) return g->setActive(false);
  const float f = static_cast<float>(std::clamp(at - static_cast<double>(i), 0.0, 1.0));
  const glm::vec3 p = glm::mix(glm::vec3(a.px, a.py, a.pz), glm::vec3(b.px, b.py, b.pz), f);
  const glm::quat q = glm::slerp(glm::quat(a.qw, a.qx, a.qy, a.qz), glm::quat(b.qw, b.qx, b.qy, b.qz), f);
  g->transform().setPositionAndRotation(p, q);
  if (!g->activeSelf()) g->setActive(true);
}

void GhostCar::checkpoints() {
  LevelController* controller = controller_.get();
  if (!controller || liveStart_ < 0) return;
  const int passed = controller->checkpointsPassed();
  if (passed <= passed_) return;
  passed_ = passed;
  const auto& theirs = run_->checkpoints;
  if (passed_ > static_cast<int>(theirs.size())) return;
  const double ours = static_cast<double>(step_ - liveStart_);
  const double best =
      static_cast<double>(theirs[static_cast<std::size_t>(passed_ - 1)]) - static_cast<double>(runStart_);
  if (world().time().time - lastShownAt_ < betweenSeconds) return;
  show((ours - best) * run_->fixedDeltaTime);
}

void GhostCar::show(double difference) {
  lastDifference_ = difference;
  lastShownAt_ = world().time().time;
  engine::Text* text = GhostTime.get();
  if (!text) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f s", difference);
  text->text = buf;
  text->color = difference <= 0.0 ? glm::vec4(0.2f, 1.0f, 0.3f, 1.0f) : glm::vec4(1.0f, 0.3f, 0.25f, 1.0f);
  hideAt_ = world().time().time + showSeconds;
  showPlate(true);
}

void GhostCar::showPlate(bool on) {
  if (engine::GameObject* plate = GhostTimeBack.get()) plate->setActive(on);
}

}  // namespace game

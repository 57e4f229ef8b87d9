// Intro fly-through: reach test on the ground plane, straight moves, turns about the vertical.
#include "game/presentation/pathFollow.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

namespace {

// Starting gathers the active points under the group into a route and looks for an enabled level
// controller. Each frame then moves the object straight towards the current point, and the index
// advances once that point is within reach on the ground plane. After the last point the index
// jumps to the restart point, and coming near that one invokes the controller's skip operation and
// deactivates the object.
const char* const kLevelControllers[] = {"IngameManager", "BikeModeManager", "RaceModeIGM"};

// Depth first, each parent before its children, so hierarchy order is route order; an inactive
// child drops its whole subtree.
void collectActive(const engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
  for (auto& child : parent.children()) {
    if (!child->activeSelf()) continue;
    out.push_back(child->ref());
    collectActive(*child, out);
  }
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  // Landing exactly on the target within one step prevents overshoot, and the zero test keeps a
  // zero length out of the division.
  return len <= maxStep || len == 0.0f ? to : from + d * (maxStep / len);
}

}  // namespace

void pathFollow::start() {
  buildPath();
  findLevelController();
}

void pathFollow::buildPath() {
  path.clear();
  if (engine::GameObject* group = PathGroup.get()) collectActive(*group, path);
}

void pathFollow::findLevelController() {
  // Found by registered type name, so the fly-through serves every mode without knowing them.
  world().forEachObject([&](engine::GameObject& o) {
    // Leaves only this callback: later objects are still visited but cannot replace the controller
    // already found.
    if (levelController) return;
    for (auto& c : o.components())
      for (const char* name : kLevelControllers)
        if (c->typeName() == name && c->isActiveAndEnabled()) levelController = engine::refTo(c.get());
  });
}

engine::GameObject* pathFollow::currentPoint() const {
  if (currentPathObject < 0 || currentPathObject >= static_cast<int>(path.size())) return nullptr;
  return path[static_cast<size_t>(currentPathObject)].get();
}

void pathFollow::update() {
  engine::GameObject* point = currentPoint();
  if (!point) return;
  const float dt = static_cast<float>(world().time().deltaTime);
  const glm::vec3 here = transform().position();
  if (!LastPoint && flatDistance(here, point->transform().position()) <= DistanceFrompoint) {
    // With three points, reaching index 2 makes it 3, which is past the end, so the route switches
    // to its final leg.
    if (++currentPathObject >= static_cast<int>(path.size())) {
      LastPoint = true;
      currentPathObject = RestartingPoint;
    }
    point = currentPoint();
    if (!point) return;
  }
  const glm::vec3 target = point->transform().position();
  // The final leg ends 5 units sooner than an ordinary point would be reached, judged from the
  // position before this frame's move.
  if (LastPoint && flatDistance(here, target) <= DistanceFrompoint + 5.0f) return endIntro();
  transform().setPosition(moveTowards(here, target, movingSpeed * dt));
  const glm::vec3 d = target - transform().position();
  // A target straight above or below gives no heading, so the present rotation stays.
  if (d.x == 0.0f && d.z == 0.0f) return;
  // Yaw is 0 towards +z and 90 degrees towards +x; height is ignored, so the aim stays level.
  const glm::quat aim = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
  // The clamp stops a long frame from turning past the aim.
  transform().setRotation(glm::slerp(transform().rotation(), aim, glm::clamp(dt * damping, 0.0f, 1.0f)));
}

void pathFollow::endIntro() {
  if (engine::Component* c = levelController.get()) {
    const std::string err = engine::invokeOperation(world().registry(), *c, "SkipBtn", engine::OpArg{});
    if (!err.empty()) spdlog::error("pathFollow: {}", err);
  }
  // Runs even without a controller or after a failed operation, so the fly-through still ends.
  gameObject().setActive(false);
}

}  // namespace game

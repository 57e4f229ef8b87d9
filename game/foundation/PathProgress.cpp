// Following a course's path points.
#include "game/foundation/PathProgress.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/PathPoints.h"
#include "game/foundation/SceneObjects.h"

namespace game {

// Keeps counter, path and Target in step: buildPath() resets all three, and moveOn() advances
// index and target together. passGate() joins the distance test, the gate lookup and the move. An
// empty path leaves Target null, which makes targetReached() false.
void PathProgress::buildPath() {
  path = PathPoints::of(PathGroup.get());
  counter = 0;
  Target = path.empty() ? engine::Ref<engine::GameObject>() : path.front();
}

bool PathProgress::targetReached() const {
  const engine::GameObject* target = Target.get();
  // With 3 points this stops at counter 2, so moveOn() after a true result stays inside path; the
  // cast makes an empty path compare with -1 instead of wrapping.
  if (!target || counter >= static_cast<int>(path.size()) - 1) return false;
  if (glm::distance(transform().position(), target->transform().position()) > DstanceFromPoint) return false;
  return true;
}

void PathProgress::moveOn() {
  ++counter;
  Target = path[static_cast<size_t>(counter)];
}

bool PathProgress::passGate(const LevelDataScript* level) {
  if (!targetReached()) return false;
  // Looked up before moveOn() raises counter.
  const engine::Ref<engine::GameObject>* gate = level ? level->gateAt(counter) : nullptr;
  if (gate) SceneObjects::show(*gate, false);
  moveOn();
  return gate != nullptr;
}

engine::GameObject* PathProgress::lastPointReached() const {
  if (counter < 1 || counter - 1 >= static_cast<int>(path.size())) return nullptr;
  return path[static_cast<size_t>(counter - 1)].get();
}

void PathProgress::halt(engine::RigidBody* body) {
  if (!body) return;
  body->setVelocity(glm::vec3(0.0f));
  body->setAngularVelocity(glm::vec3(0.0f));
}

}  // namespace game

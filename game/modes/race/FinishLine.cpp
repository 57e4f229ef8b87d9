// The finish line decides the player's place: first only if no opponent crossed before.
#include "game/modes/race/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/AIDriver.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

void FinishLine::start() {
  if (!GameMAnager) GameMAnager = engine::refTo(world().findObjectOfType<RaceModeIGM>());
}

bool FinishLine::firstEntryThisStep(const engine::GameObject* car) {
  // A car made of several colliders enters with each of them: one crossing counts once.
  return entries_.first(car, world().time().fixedTime);
}

bool FinishLine::movingForwards(engine::GameObject& car) const {
  const glm::vec3 along = transform().forward();
  if (const auto* body = car.getComponent<engine::RigidBody>()) return glm::dot(body->velocity(), along) > 0.0f;
  return glm::dot(car.transform().forward(), along) > 0.0f;
}

bool FinishLine::finishesLap(engine::GameObject& car, bool player) const {
  if (!movingForwards(car)) return false;
  if (player) {
    const auto* script = car.getComponent<PlayerRaceScript>();
    return !script || script->lapComplete();
  }
  // An opponent starts on the grid with the waypoint ahead of it and meets the first one again
  // just before the line: a lap passes every waypoint but the one behind the grid. One more is
  // allowed for a car that was put down a little off its lane.
  const auto* driver = car.getComponent<engine::AIDriver>();
  if (!driver || driver->waypoints().empty()) return true;
  return driver->waypointsPassed() >= static_cast<int>(driver->waypoints().size()) - 2;
}

void FinishLine::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other) return;
  const bool player = other->compareTag("Player");
  if (!player && !other->compareTag("opponent")) return;
  engine::GameObject* car = c.otherBody ? c.otherBody : other;
  if (!firstEntryThisStep(car) || !finishesLap(*car, player)) return;
  RaceModeIGM* manager = GameMAnager.get();
  if (player) {
    if (manager) manager->CheckPosition(position, 0, car);
  } else {
    if (manager) manager->CheckPosition(position, 1, car);
    ++position;
  }
}

}  // namespace game

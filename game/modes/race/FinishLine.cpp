// The finish line decides the player's place: first only if no opponent crossed before.
#include "game/modes/race/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

void FinishLine::start() {
  if (!GameMAnager) GameMAnager = engine::refTo(world().findObjectOfType<RaceModeIGM>());
}

bool FinishLine::firstEntryThisStep(const engine::GameObject* car) {
  // A car made of several colliders enters with each of them: one crossing counts once.
  return entries_.first(car, world().time().fixedTime);
}

void FinishLine::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other) return;
  const bool player = other->compareTag("Player");
  if (!player && !other->compareTag("opponent")) return;
  engine::GameObject* car = c.otherBody ? c.otherBody : other;
  if (!firstEntryThisStep(car)) return;
  RaceModeIGM* manager = GameMAnager.get();
  if (player) {
    if (manager) manager->CheckPosition(position, 0, car);
  } else {
    if (manager) manager->CheckPosition(position, 1, car);
    ++position;
  }
}

}  // namespace game

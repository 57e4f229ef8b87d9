// The finish line decides the player's place: first only if no opponent crossed before.
#include "game/modes/race/FinishLine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

void FinishLine::start() {
  if (!GameMAnager) GameMAnager = engine::refTo(world().findObjectOfType<RaceModeIGM>());
}

bool FinishLine::firstEntryThisStep(const engine::GameObject* car) {
  // A car made of several colliders enters with each of them: one crossing counts once.
  const double step = world().time().fixedTime;
  if (step != entryStep_) {
    entryStep_ = step;
    enteredThisStep_.clear();
  }
  if (std::find(enteredThisStep_.begin(), enteredThisStep_.end(), car) != enteredThisStep_.end()) return false;
  enteredThisStep_.push_back(car);
  return true;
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

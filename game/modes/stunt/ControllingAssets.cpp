// Repeating obstacles: rocks rolling down a slope, boulders falling on a deck.
#include "game/modes/stunt/ControllingAssets.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void ControllingAssets::start() {
  invokeRepeating("RepeatingRocks", 1.0, 4.0, [this] { RepeatingRocks(); });
}

void ControllingAssets::RepeatingRocks() {
  engine::GameObject* at = Target.get();
  if (!at || Objects.empty()) return;
  engine::GameObject* copy = world().instantiate(Objects.name, at->transform().position());
  if (copy) startRoutine(DestroyTemp(copy->ref()));
}

engine::Routine ControllingAssets::DestroyTemp(engine::Ref<engine::GameObject> copy) {
  co_await engine::seconds(700.0);
  world().destroy(copy.get());
}

}  // namespace game

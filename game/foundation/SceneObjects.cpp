// Scene object helpers of the controllers.
#include "game/foundation/SceneObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

// Gives null-tolerant access to scene objects: a reference that resolves to nothing is skipped by
// show() and counts as not showing.
void SceneObjects::show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* g = object.get()) g->setActive(on);
}

bool SceneObjects::showing(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* g = object.get();
  return g && g->activeSelf();
}

engine::Ref<engine::GameObject> SceneObjects::byName(engine::World& world, const char* name) {
  engine::GameObject* o = world.findAnywhere(name);
  // A failed lookup becomes an empty reference, which show() and showing() accept.
  return o ? o->ref() : engine::Ref<engine::GameObject>();
}

}  // namespace game

// Scene object helpers of the controllers.
#include "game/foundation/SceneObjects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Small null-tolerant wrappers for controllers: each resolves its reference or name once and does
// nothing, or answers false or empty, when no object comes back. Callers can therefore pass
// optional scene references straight in.
void SceneObjects::show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* g = object.get()) g->setActive(on);
}

bool SceneObjects::showing(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* g = object.get();
  return g && g->activeSelf();
}

// A failed lookup turns into an empty reference, which show then skips without a word; a caller
// that depends on the object has to test the result itself.
engine::Ref<engine::GameObject> SceneObjects::byName(engine::World& world, const char* name) {
  engine::GameObject* o = world.findAnywhere(name);
  return o ? o->ref() : engine::Ref<engine::GameObject>();
}

void SceneObjects::setText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

void SceneObjects::setSprite(const engine::Ref<engine::Image>& image, const std::string& sprite) {
  if (engine::Image* i = image.get()) i->sprite = sprite;
}

void SceneObjects::setVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
  if (engine::AudioSource* s = source.get()) s->volume = volume;
}

}  // namespace game

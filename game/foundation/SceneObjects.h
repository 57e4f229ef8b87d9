// Showing, hiding and finding the scene objects a controller holds by reference; all of it
// tolerates a reference the scene left unset or an object already gone.
#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace game {

class SceneObjects {
 public:
  static void show(const engine::Ref<engine::GameObject>& object, bool on);
  // Active by its own flag (its parents may still hide it).
  static bool showing(const engine::Ref<engine::GameObject>& object);
  // The object of that path or unique name, inactive ones included; empty when absent or ambiguous.
  static engine::Ref<engine::GameObject> byName(engine::World& world, const char* name);
  // A text's words, an image's sprite, a sound's volume.
  static void setText(const engine::Ref<engine::Text>& text, const std::string& value);
  static void setSprite(const engine::Ref<engine::Image>& image, const std::string& sprite);
  static void setVolume(const engine::Ref<engine::AudioSource>& source, float volume);
};

}  // namespace game

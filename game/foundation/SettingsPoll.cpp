// Watching the settings store for changes.
#include "game/foundation/SettingsPoll.h"

#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"

namespace game {

// Compares the store's address and revision with the pair kept at the last true answer; without a
// store it keeps answering true.
bool SettingsPoll::due(engine::World& world) {
  const auto* store = world.service<engine::SettingsStore>();
  if (!store) {
    store_ = nullptr;
    return true;
  }
  if (store == store_ && store->revision() == seen_) return false;
  store_ = store;
  seen_ = store->revision();
  return true;
}

}  // namespace game

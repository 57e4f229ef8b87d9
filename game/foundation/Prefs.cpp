// Settings access with a sound fallback when the store is absent.
#include "game/foundation/Prefs.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"

namespace game {

Prefs::Prefs(engine::World& world) : store_(world.service<engine::SettingsStore>()) {}

std::int32_t Prefs::get(const std::string& key) const { return store_ ? store_->getInt(key, 0) : 0; }

void Prefs::set(const std::string& key, std::int32_t value) {
  if (!store_) {
    spdlog::warn("Settings: no store in this run; {} = {} not kept", key, value);
    return;
  }
  store_->setInt(key, value);
}

void Prefs::eraseAll() {
  if (store_) store_->deleteAll();
}

}  // namespace game

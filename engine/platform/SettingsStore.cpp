// Settings store (interim in-memory version until the SQLite backing lands).
#include "engine/platform/SettingsStore.h"

namespace engine {

SettingsStore::SettingsStore(const std::filesystem::path&) {}
SettingsStore::SettingsStore() {}
SettingsStore::~SettingsStore() {}

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}
void SettingsStore::setInt(const std::string& key, std::int32_t value) { values_[key] = value; }
bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }
void SettingsStore::deleteAll() { values_.clear(); }

}  // namespace engine

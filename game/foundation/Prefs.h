// The controllers' view of the settings store: integer keys read with 0 as the default.
#pragma once
#include <cstdint>
#include <string>

namespace engine {
class SettingsStore;
class World;
}  // namespace engine

namespace game {

// Cheap to make on the spot (Prefs(world()).get(...)). A world without a settings store (a
// bare test world) reads every key as 0 and drops writes with a log line, so no controller
// has to test for the service itself.
class Prefs {
 public:
  explicit Prefs(engine::World& world);
  explicit Prefs(engine::SettingsStore* store) : store_(store) {}

  std::int32_t get(const std::string& key) const;
  void set(const std::string& key, std::int32_t value);
  bool isOne(const std::string& key) const { return get(key) == 1; }
  void eraseAll();
  engine::SettingsStore* store() const { return store_; }

 private:
  engine::SettingsStore* store_;
};

}  // namespace game

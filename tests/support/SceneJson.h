// Small builders for scene files written by tests, and the host options of a test game.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/aerotrack/GameHost.h"

namespace testing_support {

// An object entry: its name and any further keys ("position", "children", "components", …).
inline nlohmann::json object(const std::string& name, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json o = {{"name", name}};
  o.update(extra);
  return o;
}

inline nlohmann::json component(const std::string& type, nlohmann::json fields = nlohmann::json::object()) {
  return {{"type", type}, {"fields", fields}};
}

// A game on a device of that much memory, reading its content from `content`.
inline aerotrack::HostOptions hostOptions(int memoryMB, const std::filesystem::path& content) {
  aerotrack::HostOptions o;
  o.device.memoryMB = memoryMB;
  o.contentDir = content;
  return o;
}

}  // namespace testing_support

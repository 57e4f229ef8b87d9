// The room server's defaults from the game's application settings (content/app.json "rooms").
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace rooms {

struct ServerSettings {
  std::uint16_t port = 7777;
  std::string label = "aerotrack-1";
  // "rooms": {"server": "HOST:PORT", "label": "..."}; what is missing or malformed keeps the
  // default above, with a log line.
  static ServerSettings load(const std::filesystem::path& appJson);
};

}  // namespace rooms

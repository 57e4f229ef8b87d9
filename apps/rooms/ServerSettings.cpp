// Reading the room server's defaults.
#include "apps/rooms/ServerSettings.h"

#include <spdlog/spdlog.h>

#include "engine/net/ServerAddress.h"
#include "engine/net/WireCodec.h"
#include "engine/platform/AppConfig.h"

namespace rooms {

// Takes the port and the label from the settings independently, so a malformed address does not
// cost a valid label; whichever fails its check keeps its built-in default.
ServerSettings ServerSettings::load(const std::filesystem::path& appJson) {
  ServerSettings s;
  const engine::AppConfig config = engine::AppConfig::load(appJson);
  // Only the port is taken; the address's host part does not affect where the server binds.
  if (auto address = engine::net::ServerAddress::parse(config.text("rooms/server")))
    s.port = address->port;
  else
    spdlog::warn("Rooms: no valid \"rooms/server\" in {}; port {}", appJson.string(), s.port);
  const std::string label = config.text("rooms/label");
  if (engine::net::WireCodec::validName(engine::net::NameKind::Label, label))
    s.label = label;
  else
    spdlog::warn("Rooms: no valid \"rooms/label\" in {}; label {}", appJson.string(), s.label);
  return s;
}

}  // namespace rooms

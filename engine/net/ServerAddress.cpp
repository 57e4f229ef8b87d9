// Parsing "HOST:PORT".
#include "engine/net/ServerAddress.h"

#include <charconv>

namespace engine::net {

// Splits the text at its last colon and checks both halves, returning nothing if either is
// malformed.
std::optional<ServerAddress> ServerAddress::parse(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  // Refuses a missing colon, an empty host and a host longer than 253 characters.
  if (colon == std::string_view::npos || colon == 0 || colon > 253) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return std::nullopt;
  }
  const std::string_view portText = text.substr(colon + 1);
  unsigned port = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The end check refuses "80x"; the range check precedes a cast that would turn 70000 into 4464.
  if (ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) return std::nullopt;
  return ServerAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace engine::net

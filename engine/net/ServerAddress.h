// A room server's address as the settings and the command line write it: "HOST:PORT".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct ServerAddress {
  std::string host;
  std::uint16_t port = 0;
  // Host names and IPv4 addresses of letters, digits, '.' and '-', and a port 1..65535.
  static std::optional<ServerAddress> parse(std::string_view text);
};

}  // namespace engine::net

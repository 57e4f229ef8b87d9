// Encodes and decodes the room messages; the only place that reads bytes from the network.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/WireMessages.h"

namespace engine::net {

enum class NameKind {
  Label,       // game-version label: letters, digits, '.', '_', '-'
  RoomName,    // what a player types: printable characters, not only spaces
  Identifier,  // template and message names: letters, digits, '_'
  SceneName,   // letters, digits, '_' and spaces
  Reason,      // a refusal text: printable characters, may be empty
};

template <class Message>
struct Decoded {
  std::optional<Message> message;  // empty when the bytes were refused
  std::uint32_t seq = 0;
  std::string error;  // why the bytes were refused
};

// Every message is "version, type, sequence, fields" in little-endian order; a text is a byte of
// length and its characters. Decoding checks the size, the version, the type against the
// direction, every length, count, id and number, and that nothing follows the last field.
class WireCodec {
 public:
  static std::vector<std::uint8_t> encode(const ClientMessage& message, std::uint32_t seq);
  static std::vector<std::uint8_t> encode(const ServerMessage& message, std::uint32_t seq);
  static Decoded<ClientMessage> decodeClient(std::span<const std::uint8_t> bytes);
  static Decoded<ServerMessage> decodeServer(std::span<const std::uint8_t> bytes);

  static bool validName(NameKind kind, std::string_view text);
  static MsgType typeOf(const ClientMessage& message);
  static MsgType typeOf(const ServerMessage& message);
  static const char* typeName(MsgType type);
};

}  // namespace engine::net

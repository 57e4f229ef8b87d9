// The room messages to and from bytes, with every field checked on the way in.
#include "engine/net/WireCodec.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine::net {

namespace {

// The limits are used twice: validName applies them to whole texts, and Reader::text applies them
// to the length byte before it takes any characters. Writer::text stores a length in one byte, so
// no limit here may exceed 255.
std::size_t maxLength(NameKind kind) {
  switch (kind) {
    case NameKind::Label:
      return kMaxLabelLength;
    case NameKind::RoomName:
      return kMaxRoomNameLength;
    case NameKind::Identifier:
      return kMaxIdentifierLength;
    case NameKind::SceneName:
      return kMaxSceneNameLength;
    case NameKind::Reason:
      return kMaxReasonLength;
  }
  // Reached only by a value that is no listed kind. A limit of 0 then makes validName refuse every
  // text, empty or not.
  return 0;
}

// Plain range tests keep the answer independent of the locale, which std::isalnum would not, and
// accept negative char values without undefined behaviour.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool allowedChar(NameKind kind, char c) {
  switch (kind) {
    case NameKind::Label:
      return isAlnum(c) || c == '.' || c == '_' || c == '-';
    case NameKind::Identifier:
      return isAlnum(c) || c == '_';
    case NameKind::SceneName:
      return isAlnum(c) || c == '_' || c == ' ';
    case NameKind::RoomName:
    case NameKind::Reason:
      // Bytes from 0x80 up fail whether char is signed or not: as signed they are negative and
      // miss the lower bound, as unsigned they exceed the upper one. So accented letters and other
      // multi-byte UTF-8 characters are refused.
      return c >= 0x20 && c <= 0x7e;
  }
  return false;
}

// A refused message: the reader stops at the first fault and keeps its reason.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds one message: the constructor puts down the 6 header bytes (version, type, four of
// sequence), the write overloads append the fields, and finish() hands the bytes over. Faults are
// thrown as std::invalid_argument, not Malformed, so they reach the caller of encode().
class Writer {
 public:
  explicit Writer(MsgType type, std::uint32_t seq) {
    u8(kWireVersion);
    u8(static_cast<std::uint8_t>(type));
    u32(seq);
  }
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Shifting the value, rather than copying its memory, gives the same bytes on any host:
  // 0x01020304 goes out as 04 03 02 01.
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // The bit pattern is copied with memcpy because reading a float through an integer pointer would
  // break the aliasing rules. It then travels in the byte order of u32.
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  // Texts are checked on the way out too, so our own code can never send what a peer refuses.
  void text(NameKind kind, const std::string& s) {
    if (!WireCodec::validName(kind, s)) throw std::invalid_argument("not a valid name: \"" + s + "\"");
    // The cast loses nothing as long as the limits in maxLength fit a byte, since validName has
    // just bounded the size.
    u8(static_cast<std::uint8_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  void pose(const Pose& p) {
    for (float v : p.position) f32(v);
    for (float v : p.rotation) f32(v);
  }
  void vec3(const std::array<float, 3>& v) {
    for (float x : v) f32(x);
  }
  // Applies the same size limit as decodeWith, then moves the buffer out, so a Writer serves for
  // one message only.
  std::vector<std::uint8_t> finish() {
    if (bytes_.size() > kMaxMessageSize) throw std::invalid_argument("message too long");
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Walks the bytes with one cursor, pos_. Every read passes through need() before it touches the
// span, and any fault throws Malformed, which decodeWith turns into an error text. The span is not
// owned, so the bytes must outlive the Reader.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  // Undoes Writer::u16, low byte first: 2C 01 gives 0x2C | 0x01 << 8 = 300.
  std::uint16_t u16() {
    std::uint16_t v = 0;
    for (int i = 0; i < 2; ++i) v = static_cast<std::uint16_t>(v | (std::uint16_t(u8()) << (8 * i)));
    return v;
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(u8()) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    // The byte is widened before the shift, since shifts here go up to 56 bits and would be
    // undefined on a 32-bit int.
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(u8()) << (8 * i);
    return v;
  }
  float f32(float limit) {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // The finite test is needed for NaN, which compares false with everything and would slip past
    // the limit test alone.
    if (!std::isfinite(v) || std::fabs(v) > limit) throw Malformed("number out of range");
    return v;
  }
  bool flag() {
    const std::uint8_t v = u8();
    if (v > 1) throw Malformed("flag is neither 0 nor 1");
    return v == 1;
  }
  // The length is held against the limit of the kind and then against the bytes left, both before
  // the string is built, so a false length never causes a read past the end. validName then judges
  // the characters and whether an empty text is allowed.
  std::string text(NameKind kind) {
    const std::size_t n = u8();
    if (n > maxLength(kind)) throw Malformed("text too long");
    need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (!WireCodec::validName(kind, s)) throw Malformed("text with characters or length not allowed");
    return s;
  }
  // Id 0 means that there is no such actor. Only a caller that passes allowNone lets it through.
  std::uint16_t actor(bool allowNone) {
    const std::uint16_t id = u16();
    if ((id == 0 && !allowNone) || id > kMaxActorId) throw Malformed("actor id out of range");
    return id;
  }
  std::uint32_t viewId() {
    const std::uint32_t id = u32();
    if (id == 0 || id > kMaxViewId) throw Malformed("view id out of range");
    return id;
  }
  Pose pose() {
    Pose p;
    for (float& v : p.position) v = f32(kMaxCoordinate);
    float norm = 0.0f;
    for (float& v : p.rotation) {
      v = f32(2.0f);
      norm += v * v;
    }
    // norm is the squared length, so the bounds admit lengths from 0.9 to 1.1 (0.81 = 0.9 * 0.9,
    // 1.21 = 1.1 * 1.1). The rotation 0, 0, 0, 1 gives 1 and passes; four zeros give 0 and are
    // refused. The values are handed on as received, not normalised.
    if (norm < 0.81f || norm > 1.21f) throw Malformed("rotation is not a unit quaternion");
    return p;
  }
  std::array<float, 3> velocity() {
    std::array<float, 3> v{};
    for (float& x : v) x = f32(kMaxSpeed);
    return v;
  }
  // The count is checked before the loop, so it bounds how far the list can grow. An empty list is
  // accepted, but an id of 0 inside it is not.
  std::vector<std::uint16_t> players() {
    const std::size_t n = u8();
    if (n > kMaxRoomPlayers) throw Malformed("player count out of range");
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(actor(false));
    return ids;
  }
  // Called once the fields are read, so that a message longer than its layout is refused instead
  // of having its tail ignored.
  void end() const {
    if (pos_ != bytes_.size()) throw Malformed("bytes after the last field");
  }

 private:
  void need(std::size_t n) const {
    // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
    // huge n.
    if (bytes_.size() - pos_ < n) throw Malformed("message ends too early");
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// A view's spawn, named message and state: the room relays each with its sender in front and
// otherwise as the client wrote it, so both directions share these layouts.
template <class M>
void writeSpawn(Writer& w, const M& m) {
  // The field order here is the wire layout. Any change must be made in readSpawn as well, and the
  // same holds for the other write and read pairs.
  w.u32(m.viewId);
  w.text(NameKind::Identifier, m.templateName);
  w.pose(m.pose);
}
template <class M>
void writeRpc(Writer& w, const M& m) {
  w.u32(m.viewId);
  w.text(NameKind::Identifier, m.name);
}
template <class M>
void writeState(Writer& w, const M& m) {
  w.u32(m.viewId);
  w.u32(m.timeMs);
  w.pose(m.pose);
  w.vec3(m.velocity);
}
// The message comes in by value with what its caller has already filled in, such as the owner of a
// Spawned, and goes back with the shared fields added.
template <class M>
M readSpawn(Reader& r, M m) {
  m.viewId = r.viewId();
  m.templateName = r.text(NameKind::Identifier);
  m.pose = r.pose();
  return m;
}
template <class M>
M readRpc(Reader& r, M m) {
  m.viewId = r.viewId();
  m.name = r.text(NameKind::Identifier);
  return m;
}
template <class M>
M readState(Reader& r, M m) {
  m.viewId = r.viewId();
  m.timeMs = r.u32();
  m.pose = r.pose();
  m.velocity = r.velocity();
  return m;
}

// Messages without fields consist of the header alone. They still need an overload, because
// encodeVariant calls write for whichever alternative the variant holds.
void write(Writer&, const ListRooms&) {}
void write(Writer&, const JoinRandom&) {}
void write(Writer&, const LeaveRoom&) {}
void write(Writer&, const JoinedLobby&) {}
void write(Writer&, const LeftRoom&) {}
void write(Writer& w, const Hello& m) { w.text(NameKind::Label, m.label); }
void write(Writer& w, const CreateRoom& m) {
  w.text(NameKind::RoomName, m.name);
  w.u8(m.maxPlayers);
}
void write(Writer& w, const JoinRoom& m) { w.text(NameKind::RoomName, m.name); }
void write(Writer& w, const SetRoomOpen& m) { w.u8(m.open ? 1 : 0); }
void write(Writer& w, const LoadLevel& m) { w.text(NameKind::SceneName, m.scene); }
void write(Writer& w, const Instantiate& m) { writeSpawn(w, m); }
void write(Writer& w, const Destroy& m) { w.u32(m.viewId); }
void write(Writer& w, const SendRpc& m) { writeRpc(w, m); }
void write(Writer& w, const SendState& m) { writeState(w, m); }
void write(Writer& w, const Ping& m) { w.u64(m.stamp); }
void write(Writer& w, const Welcome& m) { w.u16(m.actorId); }
void write(Writer& w, const Refused& m) { w.text(NameKind::Reason, m.reason); }
void write(Writer& w, const RoomList& m) {
  // Checked before the count is narrowed to a byte; a larger list would otherwise be announced
  // with a wrong count. writePlayers does the same.
  if (m.rooms.size() > kMaxListedRooms) throw std::invalid_argument("too many rooms in one list");
  w.u8(static_cast<std::uint8_t>(m.rooms.size()));
  for (const RoomInfo& r : m.rooms) {
    w.text(NameKind::RoomName, r.name);
    w.u8(r.players);
    w.u8(r.maxPlayers);
  }
}
void write(Writer& w, const RoomCreated& m) { w.text(NameKind::RoomName, m.name); }
void writePlayers(Writer& w, const std::vector<std::uint16_t>& ids) {
  if (ids.size() > kMaxRoomPlayers) throw std::invalid_argument("too many players");
  w.u8(static_cast<std::uint8_t>(ids.size()));
  for (std::uint16_t id : ids) w.u16(id);
}
void write(Writer& w, const JoinedRoom& m) {
  w.text(NameKind::RoomName, m.name);
  w.u16(m.masterId);
  // An empty scene name is not valid, so text() would throw on it. A flag byte says whether a name
  // follows, and readServer reads the name only when the flag is 1.
  w.u8(m.scene.empty() ? 0 : 1);
  if (!m.scene.empty()) w.text(NameKind::SceneName, m.scene);
  writePlayers(w, m.players);
}
void write(Writer& w, const JoinFailed& m) {
  w.u8(m.random ? 1 : 0);
  w.text(NameKind::Reason, m.reason);
}
void write(Writer& w, const PlayersChanged& m) {
  w.u16(m.masterId);
  writePlayers(w, m.players);
}
void write(Writer& w, const LevelLoaded& m) { w.text(NameKind::SceneName, m.scene); }
void write(Writer& w, const Spawned& m) {
  w.u16(m.owner);
  writeSpawn(w, m);
}
void write(Writer& w, const Despawned& m) { w.u32(m.viewId); }
void write(Writer& w, const RpcFrom& m) {
  w.u16(m.sender);
  writeRpc(w, m);
}
void write(Writer& w, const StateFrom& m) {
  w.u16(m.owner);
  writeState(w, m);
}
void write(Writer& w, const Pong& m) { w.u64(m.stamp); }

// The type is a raw byte cast to the enum, so it may hold any value. Types that only the server
// sends fall into the default branch along with unknown ones, which is how the direction of a
// message is enforced.
ClientMessage readClient(Reader& r, MsgType type) {
  switch (type) {
    case MsgType::Hello:
      return Hello{r.text(NameKind::Label)};
    case MsgType::ListRooms:
      return ListRooms{};
    case MsgType::CreateRoom: {
      // Initialisers in braces are evaluated from left to right, so the name is read before the
      // size, as written. The arguments of an ordinary function call would have no such guaranteed
      // order.
      CreateRoom m{r.text(NameKind::RoomName), r.u8()};
      if (m.maxPlayers < 1 || m.maxPlayers > kMaxRoomPlayers) throw Malformed("room size out of range");
      return m;
    }
    case MsgType::JoinRoom:
      return JoinRoom{r.text(NameKind::RoomName)};
    case MsgType::JoinRandom:
      return JoinRandom{};
    case MsgType::LeaveRoom:
      return LeaveRoom{};
    case MsgType::SetRoomOpen:
      return SetRoomOpen{r.flag()};
    case MsgType::LoadLevel:
      return LoadLevel{r.text(NameKind::SceneName)};
    case MsgType::Instantiate:
      return readSpawn(r, Instantiate{});
    case MsgType::Destroy:
      return Destroy{r.viewId()};
    case MsgType::SendRpc:
      return readRpc(r, SendRpc{});
    case MsgType::SendState:
      return readState(r, SendState{});
    case MsgType::Ping:
      return Ping{r.u64()};
    default:
      throw Malformed("unknown message type " + std::to_string(static_cast<int>(type)));
  }
}

// The counterpart of readClient for the other direction; types that only a client sends are
// refused by the default branch.
ServerMessage readServer(Reader& r, MsgType type) {
  switch (type) {
    case MsgType::Welcome:
      return Welcome{r.actor(false)};
    case MsgType::Refused:
      return Refused{r.text(NameKind::Reason)};
    case MsgType::JoinedLobby:
      return JoinedLobby{};
    case MsgType::RoomList: {
      RoomList m;
      const std::size_t n = r.u8();
      if (n > kMaxListedRooms) throw Malformed("room count out of range");
      for (std::size_t i = 0; i < n; ++i) {
        RoomInfo info{r.text(NameKind::RoomName), r.u8(), r.u8()};
        // An empty room may be listed, but not one over its own size: 5 players with a maximum of
        // 4 refuses the whole message, not just this entry.
        if (info.maxPlayers < 1 || info.maxPlayers > kMaxRoomPlayers || info.players > info.maxPlayers)
          throw Malformed("room player counts out of range");
        m.rooms.push_back(std::move(info));
      }
      return m;
    }
    case MsgType::RoomCreated:
      return RoomCreated{r.text(NameKind::RoomName)};
    case MsgType::JoinedRoom: {
      JoinedRoom m;
      m.name = r.text(NameKind::RoomName);
      m.masterId = r.actor(false);
      if (r.flag()) m.scene = r.text(NameKind::SceneName);
      m.players = r.players();
      return m;
    }
    case MsgType::JoinFailed: {
      JoinFailed m;
      m.random = r.flag();
      m.reason = r.text(NameKind::Reason);
      return m;
    }
    case MsgType::PlayersChanged: {
      PlayersChanged m;
      // Unlike in JoinedRoom, the master id may be 0 here, so this message can report a room
      // without a master.
      m.masterId = r.actor(true);
      m.players = r.players();
      return m;
    }
    case MsgType::LevelLoaded:
      return LevelLoaded{r.text(NameKind::SceneName)};
    case MsgType::Spawned:
      // The owner is read while the argument is being built, before readSpawn runs, which matches
      // the wire order of owner first and shared fields after. RpcFrom and StateFrom rely on the
      // same order.
      return readSpawn(r, Spawned{.owner = r.actor(false)});
    case MsgType::Despawned:
      return Despawned{r.viewId()};
    case MsgType::RpcFrom:
      return readRpc(r, RpcFrom{.sender = r.actor(false)});
    case MsgType::StateFrom:
      return readState(r, StateFrom{.owner = r.actor(false)});
    case MsgType::Pong:
      return Pong{r.u64()};
    case MsgType::LeftRoom:
      return LeftRoom{};
    default:
      throw Malformed("unknown message type " + std::to_string(static_cast<int>(type)));
  }
}

// The shared path of both directions: size limits, version, type and sequence, then the fields
// through the given read function. A refusal leaves message empty and sets error. Only Malformed
// is caught here; other exceptions, such as a failed allocation, pass to the caller.
template <class Message, class ReadFn>
Decoded<Message> decodeWith(std::span<const std::uint8_t> bytes, ReadFn read) {
  Decoded<Message> out;
  if (bytes.size() > kMaxMessageSize) {
    out.error = "oversized message (" + std::to_string(bytes.size()) + " bytes)";
    return out;
  }
  if (bytes.size() < kHeaderSize) {
    out.error = "message shorter than its header";
    return out;
  }
  try {
    Reader r(bytes);
    const std::uint8_t version = r.u8();
    // Tested before the rest is interpreted, since another version may lay out its bytes
    // differently.
    if (version != kWireVersion) {
      out.error = "wire version " + std::to_string(version) + " is not ours";
      return out;
    }
    const auto type = static_cast<MsgType>(r.u8());
    // Stored before the fields are read, so a message refused for its fields still reports its
    // sequence number.
    out.seq = r.u32();
    Message m = read(r, type);
    r.end();
    // Set only after end() has passed, so a caller never sees a message whose bytes were not all
    // accounted for.
    out.message = std::move(m);
  } catch (const Malformed& e) {
    out.error = e.what();
  }
  return out;
}

// std::visit supplies the concrete message type, which selects both the type byte in the header
// and the write overload, so the two cannot disagree.
template <class Variant>
std::vector<std::uint8_t> encodeVariant(const Variant& message, std::uint32_t seq) {
  return std::visit(
      [seq](const auto& m) {
        Writer w(m.kType, seq);
        write(w, m);
        return w.finish();
      },
      message);
}

}  // namespace

// The one rule for texts in both directions, used by Writer::text and Reader::text. Only a Reason
// may be empty, yet a Reason made of spaces alone is refused like any other text. "Room 1" passes
// as a RoomName but fails as an Identifier because of the space.
bool WireCodec::validName(NameKind kind, std::string_view text) {
  if (text.size() > maxLength(kind)) return false;
  if (text.empty()) return kind == NameKind::Reason;
  bool onlySpaces = true;
  for (char c : text) {
    if (!allowedChar(kind, c)) return false;
    if (c != ' ') onlySpaces = false;
  }
  return !onlySpaces;
}

// Throws std::invalid_argument when a text, a list or the total size breaks the limits, so callers
// need to be ready for that.
std::vector<std::uint8_t> WireCodec::encode(const ClientMessage& message, std::uint32_t seq) {
  return encodeVariant(message, seq);
}

std::vector<std::uint8_t> WireCodec::encode(const ServerMessage& message, std::uint32_t seq) {
  return encodeVariant(message, seq);
}

Decoded<ClientMessage> WireCodec::decodeClient(std::span<const std::uint8_t> bytes) {
  return decodeWith<ClientMessage>(bytes, readClient);
}

Decoded<ServerMessage> WireCodec::decodeServer(std::span<const std::uint8_t> bytes) {
  return decodeWith<ServerMessage>(bytes, readServer);
}

MsgType WireCodec::typeOf(const ClientMessage& message) {
  return std::visit([](const auto& m) { return m.kType; }, message);
}

MsgType WireCodec::typeOf(const ServerMessage& message) {
  return std::visit([](const auto& m) { return m.kType; }, message);
}

// Returns string literals, so the pointer stays valid and must not be freed. A new message type
// needs a case here, or it shows up as "unknown".
const char* WireCodec::typeName(MsgType type) {
  switch (type) {
    case MsgType::Hello:
      return "Hello";
    case MsgType::ListRooms:
      return "ListRooms";
    case MsgType::CreateRoom:
      return "CreateRoom";
    case MsgType::JoinRoom:
      return "JoinRoom";
    case MsgType::JoinRandom:
      return "JoinRandom";
    case MsgType::LeaveRoom:
      return "LeaveRoom";
    case MsgType::SetRoomOpen:
      return "SetRoomOpen";
    case MsgType::LoadLevel:
      return "LoadLevel";
    case MsgType::Instantiate:
      return "Instantiate";
    case MsgType::Destroy:
      return "Destroy";
    case MsgType::SendRpc:
      return "SendRpc";
    case MsgType::SendState:
      return "SendState";
    case MsgType::Ping:
      return "Ping";
    case MsgType::Welcome:
      return "Welcome";
    case MsgType::Refused:
      return "Refused";
    case MsgType::JoinedLobby:
      return "JoinedLobby";
    case MsgType::RoomList:
      return "RoomList";
    case MsgType::RoomCreated:
      return "RoomCreated";
    case MsgType::JoinedRoom:
      return "JoinedRoom";
    case MsgType::JoinFailed:
      return "JoinFailed";
    case MsgType::PlayersChanged:
      return "PlayersChanged";
    case MsgType::LevelLoaded:
      return "LevelLoaded";
    case MsgType::Spawned:
      return "Spawned";
    case MsgType::Despawned:
      return "Despawned";
    case MsgType::RpcFrom:
      return "RpcFrom";
    case MsgType::StateFrom:
      return "StateFrom";
    case MsgType::Pong:
      return "Pong";
    case MsgType::LeftRoom:
      return "LeftRoom";
  }
  // Also covers type bytes from the network that match no enumerator.
  return "unknown";
}

}  // namespace engine::net

// The messages between the room server and its clients, and the limits every field keeps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::net {

// Raised whenever a message's layout or meaning changes; a peer of another version is refused.
inline constexpr std::uint8_t kWireVersion = 1;
// Version byte, type byte, 32-bit sequence number.
inline constexpr std::size_t kHeaderSize = 6;
// No message may be larger; anything longer is dropped before it is read.
inline constexpr std::size_t kMaxMessageSize = 1200;

inline constexpr std::size_t kMaxLabelLength = 32;
inline constexpr std::size_t kMaxRoomNameLength = 32;
inline constexpr std::size_t kMaxIdentifierLength = 48;  // template and message names
inline constexpr std::size_t kMaxSceneNameLength = 48;
inline constexpr std::size_t kMaxReasonLength = 120;
inline constexpr std::size_t kMaxListedRooms = 32;
inline constexpr std::size_t kMaxRoomPlayers = 2;
// Actors are numbered from 1; view ids below kViewsPerActor belong to the room's scene (its
// master), the others to actor id / kViewsPerActor.
inline constexpr std::uint16_t kMaxActorId = 60000;
inline constexpr std::uint32_t kViewsPerActor = 1000;
inline constexpr std::uint32_t kMaxViewId = kMaxActorId * kViewsPerActor + (kViewsPerActor - 1);
// Positions and speeds beyond these are not a car on a track.
inline constexpr float kMaxCoordinate = 100000.0f;
inline constexpr float kMaxSpeed = 10000.0f;

// Reliable ordered control traffic, and unreliable sequenced car states.
enum class Channel : std::uint8_t { Reliable = 0, State = 1 };
inline constexpr std::size_t kChannelCount = 2;

enum class MsgType : std::uint8_t {
  // Client to server.
  Hello = 1,
  ListRooms = 2,
  CreateRoom = 3,
  JoinRoom = 4,
  JoinRandom = 5,
  LeaveRoom = 6,
  SetRoomOpen = 7,
  LoadLevel = 8,
  Instantiate = 9,
  Destroy = 10,
  SendRpc = 11,
  SendState = 12,
  Ping = 13,
  // Server to client.
  Welcome = 64,
  Refused = 65,
  JoinedLobby = 66,
  RoomList = 67,
  RoomCreated = 68,
  JoinedRoom = 69,
  JoinFailed = 70,
  PlayersChanged = 71,
  LevelLoaded = 72,
  Spawned = 73,
  Despawned = 74,
  RpcFrom = 75,
  StateFrom = 76,
  Pong = 77,
  LeftRoom = 78,
};

struct Pose {
  std::array<float, 3> position{};
  std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
  bool operator==(const Pose&) const = default;
};

struct Hello {
  static constexpr MsgType kType = MsgType::Hello;
  std::string label;
  bool operator==(const Hello&) const = default;
};
struct ListRooms {
  static constexpr MsgType kType = MsgType::ListRooms;
  bool operator==(const ListRooms&) const = default;
};
struct CreateRoom {
  static constexpr MsgType kType = MsgType::CreateRoom;
  std::string name;
  std::uint8_t maxPlayers = 2;
  bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
  static constexpr MsgType kType = MsgType::JoinRoom;
  std::string name;
  bool operator==(const JoinRoom&) const = default;
};
struct JoinRandom {
  static constexpr MsgType kType = MsgType::JoinRandom;
  bool operator==(const JoinRandom&) const = default;
};
struct LeaveRoom {
  static constexpr MsgType kType = MsgType::LeaveRoom;
  bool operator==(const LeaveRoom&) const = default;
};
struct SetRoomOpen {
  static constexpr MsgType kType = MsgType::SetRoomOpen;
  bool open = true;
  bool operator==(const SetRoomOpen&) const = default;
};
struct LoadLevel {
  static constexpr MsgType kType = MsgType::LoadLevel;
  std::string scene;
  bool operator==(const LoadLevel&) const = default;
};
struct Instantiate {
  static constexpr MsgType kType = MsgType::Instantiate;
  std::uint32_t viewId = 0;
  std::string templateName;
  Pose pose;
  bool operator==(const Instantiate&) const = default;
};
struct Destroy {
  static constexpr MsgType kType = MsgType::Destroy;
  std::uint32_t viewId = 0;
  bool operator==(const Destroy&) const = default;
};
struct SendRpc {
  static constexpr MsgType kType = MsgType::SendRpc;
  std::uint32_t viewId = 0;
  std::string name;
  bool operator==(const SendRpc&) const = default;
};
struct SendState {
  static constexpr MsgType kType = MsgType::SendState;
  std::uint32_t viewId = 0;
  std::uint32_t timeMs = 0;  // the sender's clock, for interpolation on the other side
  Pose pose;
  std::array<float, 3> velocity{};
  bool operator==(const SendState&) const = default;
};
struct Ping {
  static constexpr MsgType kType = MsgType::Ping;
  std::uint64_t stamp = 0;
  bool operator==(const Ping&) const = default;
};

struct Welcome {
  static constexpr MsgType kType = MsgType::Welcome;
  std::uint16_t actorId = 0;
  bool operator==(const Welcome&) const = default;
};
struct Refused {
  static constexpr MsgType kType = MsgType::Refused;
  std::string reason;
  bool operator==(const Refused&) const = default;
};
struct JoinedLobby {
  static constexpr MsgType kType = MsgType::JoinedLobby;
  bool operator==(const JoinedLobby&) const = default;
};
struct RoomInfo {
  std::string name;
  std::uint8_t players = 0;
  std::uint8_t maxPlayers = 0;
  bool operator==(const RoomInfo&) const = default;
};
struct RoomList {
  static constexpr MsgType kType = MsgType::RoomList;
  std::vector<RoomInfo> rooms;
  bool operator==(const RoomList&) const = default;
};
struct RoomCreated {
  static constexpr MsgType kType = MsgType::RoomCreated;
  std::string name;
  bool operator==(const RoomCreated&) const = default;
};
struct JoinedRoom {
  static constexpr MsgType kType = MsgType::JoinedRoom;
  std::string name;
  std::uint16_t masterId = 0;
  std::string scene;  // the level the master has loaded, empty when none
  std::vector<std::uint16_t> players;
  bool operator==(const JoinedRoom&) const = default;
};
struct JoinFailed {
  static constexpr MsgType kType = MsgType::JoinFailed;
  bool random = false;
  std::string reason;
  bool operator==(const JoinFailed&) const = default;
};
struct PlayersChanged {
  static constexpr MsgType kType = MsgType::PlayersChanged;
  std::uint16_t masterId = 0;
  std::vector<std::uint16_t> players;
  bool operator==(const PlayersChanged&) const = default;
};
struct LevelLoaded {
  static constexpr MsgType kType = MsgType::LevelLoaded;
  std::string scene;
  bool operator==(const LevelLoaded&) const = default;
};
struct Spawned {
  static constexpr MsgType kType = MsgType::Spawned;
  std::uint16_t owner = 0;
  std::uint32_t viewId = 0;
  std::string templateName;
  Pose pose;
  bool operator==(const Spawned&) const = default;
};
struct Despawned {
  static constexpr MsgType kType = MsgType::Despawned;
  std::uint32_t viewId = 0;
  bool operator==(const Despawned&) const = default;
};
struct RpcFrom {
  static constexpr MsgType kType = MsgType::RpcFrom;
  std::uint16_t sender = 0;
  std::uint32_t viewId = 0;
  std::string name;
  bool operator==(const RpcFrom&) const = default;
};
struct StateFrom {
  static constexpr MsgType kType = MsgType::StateFrom;
  std::uint16_t owner = 0;
  std::uint32_t viewId = 0;
  std::uint32_t timeMs = 0;
  Pose pose;
  std::array<float, 3> velocity{};
  bool operator==(const StateFrom&) const = default;
};
struct Pong {
  static constexpr MsgType kType = MsgType::Pong;
  std::uint64_t stamp = 0;
  bool operator==(const Pong&) const = default;
};
struct LeftRoom {
  static constexpr MsgType kType = MsgType::LeftRoom;
  bool operator==(const LeftRoom&) const = default;
};

using ClientMessage = std::variant<Hello, ListRooms, CreateRoom, JoinRoom, JoinRandom, LeaveRoom, SetRoomOpen,
                                   LoadLevel, Instantiate, Destroy, SendRpc, SendState, Ping>;
using ServerMessage = std::variant<Welcome, Refused, JoinedLobby, RoomList, RoomCreated, JoinedRoom, JoinFailed,
                                   PlayersChanged, LevelLoaded, Spawned, Despawned, RpcFrom, StateFrom, Pong, LeftRoom>;

// The channel a message of this type travels on; a message on the other one is dropped.
inline Channel channelOf(MsgType type) {
  return type == MsgType::SendState || type == MsgType::StateFrom ? Channel::State : Channel::Reliable;
}

// The actor that owns a view id: 0 for the room's scene views (owned by its master).
inline std::uint16_t ownerOfView(std::uint32_t viewId) { return static_cast<std::uint16_t>(viewId / kViewsPerActor); }

}  // namespace engine::net

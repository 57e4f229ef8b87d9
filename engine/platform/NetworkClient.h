// The game's client of the room server: lobby, rooms, level sync, networked copies and named messages.
#pragma once
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/net/LinkClock.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/SnapshotBuffer.h"
#include "engine/net/WireMessages.h"

namespace engine {

class AppConfig;
class GameObject;
class NetworkView;
class World;

// Everything here runs on the main thread: the link is serviced in preUpdate, and the callbacks
// are raised from there. Own copies send their pose about 30 times a second; other players'
// copies are drawn from their states a little in the past. Room events and named messages that
// arrive while the room's level is still loading wait until it has loaded, so a copy is never
// created in a scene that is about to go; a change of the room's players waits behind them, so
// it is seen in the order the server sent it.
class NetworkClient : public System {
 public:
  enum class State { Disconnected, Connecting, InLobby, JoiningRoom, InRoom };

  struct Settings {
    net::ServerAddress server{"127.0.0.1", 7777};
    std::string label = "aerotrack-1";
    double connectTimeout = 4.5;  // seconds without a welcome before the connect fails
    double sendRate = 30.0;       // own copies' states per second
    net::LinkClock clock;         // the client's time: its limits, its states' stamps
  };
  // "rooms": {"server": "HOST:PORT", "label": "..."}; what is missing keeps the default.
  static Settings settingsFrom(const AppConfig& config);

  NetworkClient(World& world, Settings settings);
  ~NetworkClient() override;

  // --- Connection ---
  const Settings& settings() const { return settings_; }
  void setServer(const net::ServerAddress& server) { settings_.server = server; }
  // Connects to the configured server with the game-version label (the settings' label when empty).
  void connectUsingSettings(const std::string& label = "");
  void disconnect();
  State state() const { return state_; }
  bool isConnected() const {
    return state_ == State::InLobby || state_ == State::JoiningRoom || state_ == State::InRoom;
  }
  bool automaticallySyncScene = true;

  // --- Lobby and rooms ---
  void createRoom(const std::string& name, int maxPlayers);
  void joinRoom(const std::string& name);
  void joinRandomRoom();
  void leaveRoom();
  // The open rooms as the server last listed them; refreshRoomList asks for a new list.
  const std::vector<net::RoomInfo>& roomList() const { return rooms_; }
  void refreshRoomList();
  bool inRoom() const { return state_ == State::InRoom; }
  const std::string& roomName() const { return roomName_; }
  const std::vector<std::uint16_t>& players() const { return players_; }
  int playerCount() const { return inRoom() ? static_cast<int>(players_.size()) : 0; }
  std::uint16_t localActor() const { return connection_.actorId(); }
  bool isMasterClient() const { return inRoom() && masterId_ == localActor(); }
  void setRoomOpen(bool open);

  // --- Level, copies and messages ---
  // Loads the level here and, through the room, for the other players.
  void loadLevel(const std::string& scene);
  // A networked copy of a spawnable template (content/templates/multiplayer/NAME), owned by
  // this client; the other players get their own.
  GameObject* instantiate(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation);
  // Runs the named operation on the view's object here at once and on the other players' copies.
  void rpc(const NetworkView& view, const std::string& name);
  bool isMine(const NetworkView& view) const;

  // --- Callbacks ---
  Event<> joinedLobby;
  Event<> createdRoom;
  Event<> joinedRoom;
  Event<> leftRoom;
  Event<const std::string&> joinRoomFailed;
  Event<const std::string&> joinRandomFailed;
  Event<const std::string&> connectionFailed;
  Event<const std::string&> disconnected;  // with the cause
  Event<> roomListUpdated;

  // System.
  void preUpdate() override;

  std::uint64_t droppedCount() const { return connection_.droppedCount(); }

 private:
  struct RemoteCopy {
    Ref<GameObject> object;
    net::SnapshotBuffer states;
  };
  struct OwnCopy {
    Ref<GameObject> object;
  };

  double clock() const;
  void handle(const net::ServerMessage& m);
  void queueRoomEvent(const net::ServerMessage& m);
  void applyPlayers(const net::PlayersChanged& m);
  bool levelReady() const;
  void drainRoomEvents();
  void loadLevelHere(const std::string& scene);
  void spawnRemote(const net::Spawned& m);
  void despawn(std::uint32_t viewId);
  bool deliverRpc(const net::RpcFrom& m);
  NetworkView* findView(std::uint32_t viewId) const;
  void runOperation(GameObject& target, const std::string& name);
  void sendOwnStates();
  void applyRemoteStates();
  void forgetRoom();
  void onLinkLost(const std::string& why);

  World& world_;
  Settings settings_;
  net::RoomConnection connection_;
  State state_ = State::Disconnected;
  std::vector<net::RoomInfo> rooms_;
  std::string roomName_;
  std::vector<std::uint16_t> players_;
  std::uint16_t masterId_ = 0;
  std::string roomLevel_;       // the level the room plays (empty: none yet)
  std::string requestedLevel_;  // a load of it asked for here and not yet done
  std::deque<net::ServerMessage> roomEvents_;
  struct PendingRpc {
    net::RpcFrom message;
    double since;
  };
  std::deque<PendingRpc> pendingRpcs_;
  std::map<std::uint32_t, OwnCopy> own_;
  std::map<std::uint32_t, RemoteCopy> remote_;
  std::uint32_t nextViewSlot_ = 1;
  double lastStateSent_ = -1.0;
  double started_ = 0.0;
};

}  // namespace engine

// The room server: clients, the lobby, rooms of two, their views and messages, over ENet.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/rooms/RateLimiter.h"
#include "apps/rooms/ServiceTimes.h"
#include "engine/net/LinkClock.h"
#include "engine/net/SequenceGate.h"
#include "engine/net/WireMessages.h"

struct _ENetHost;
struct _ENetPeer;

namespace rooms {

struct ServerOptions {
  std::string bindAddress = "0.0.0.0";
  std::uint16_t port = 7777;  // 0: any free port (see RoomServer::port)
  std::string label;          // the game-version label a client must bring
  std::size_t maxClients = 1200;
  std::size_t maxRooms = 1000;
  // Per client.
  double reliablePerSecond = 60.0;
  double reliableBurst = 120.0;
  double statesPerSecond = 70.0;
  double stateBurst = 140.0;
  int maxRoomsCreated = 16;  // over one connection
  std::size_t maxViewsOwned = 8;
  double helloSeconds = 5.0;  // a peer that has not said hello by then is let go
  // A client we hear nothing from for this long (no message, not even an acknowledgement of
  // the link's own checks) has stopped answering: it is let go and its room hears of it.
  double silentSeconds = 5.0;
  // The clock of the limits above (the steady clock by default).
  engine::net::LinkClock clock;
};

// The server owns rooms and membership only: it checks what it is sent, keeps each room's
// player list, master, level and networked copies, and passes states and named messages on to
// the other players of the room. Nothing it could not decode or that breaks a rule is passed on.
class RoomServer {
 public:
  explicit RoomServer(ServerOptions options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // False (with the reason logged) when the port cannot be opened.
  bool start();
  std::uint16_t port() const { return port_; }
  // Serves until `stop` is set, then says goodbye to every client.
  void run(const std::atomic<bool>& stop);
  // Handles what arrives within `timeoutMs`, then the timed checks.
  void serviceOnce(std::uint32_t timeoutMs);
  void shutdown();

  std::size_t clientCount() const { return clients_.size(); }
  std::size_t roomCount() const { return rooms_.size(); }
  std::uint64_t droppedCount() const { return dropped_; }
  const ServiceTimes& serviceTimes() const { return times_; }

 private:
  struct Client {
    _ENetPeer* peer = nullptr;
    std::uint16_t actor = 0;
    bool welcomed = false;
    std::string room;  // empty: in the lobby (once welcomed)
    double connectedAt = 0.0;
    engine::net::SequenceGate gate;
    engine::net::SequenceCounter out;
    RateLimiter reliableRate;
    RateLimiter stateRate;
    int roomsCreated = 0;
    std::uint64_t dropped = 0;
    double dropLogWindow = -1.0;
    int dropLogsInWindow = 0;
    bool lettingGo = false;  // refused or past its hello deadline: nothing more it sends is handled
    double lastHeard = 0.0;
    std::uint32_t lastAcknowledged = 0;  // the link's time of the peer's last acknowledgement
  };
  struct View {
    std::uint16_t owner = 0;
    std::string templateName;
    engine::net::Pose pose;
  };
  struct Room {
    std::string name;
    std::uint8_t maxPlayers = 2;
    bool open = true;
    std::vector<std::uint16_t> players;
    std::uint16_t master = 0;
    std::string scene;
    std::map<std::uint32_t, View> views;
  };

  // The clock of the limits and rates.
  double now() const;
  // Wall seconds since the start, for the pass durations and the goodbyes at the end.
  double wall() const;
  void onConnect(_ENetPeer* peer);
  void onReceive(_ENetPeer* peer, std::uint8_t channel, const std::uint8_t* data, std::size_t size);
  void onDisconnect(_ENetPeer* peer, const char* why);
  void handle(Client& c, const engine::net::ClientMessage& m);
  void handleHello(Client& c, const engine::net::Hello& m);
  void handleCreate(Client& c, const engine::net::CreateRoom& m);
  void handleJoin(Client& c, const std::string& name, bool random);
  void handleSetOpen(Client& c, const engine::net::SetRoomOpen& m);
  void handleLoadLevel(Client& c, const engine::net::LoadLevel& m);
  void handleInstantiate(Client& c, const engine::net::Instantiate& m);
  void handleDestroy(Client& c, const engine::net::Destroy& m);
  void handleRpc(Client& c, const engine::net::SendRpc& m);
  void handleState(Client& c, const engine::net::SendState& m);
  void enterRoom(Client& c, Room& room);
  void leaveRoom(Client& c);
  void sendRoomList(Client& c);
  void sendPlayers(const Room& room);
  void send(Client& c, const engine::net::ServerMessage& m);
  void sendToOthers(const Room& room, std::uint16_t except, const engine::net::ServerMessage& m);
  void drop(Client& c, const std::string& why);
  // Tells the client why and lets it go once that has reached it.
  void letGo(Client& c, const std::string& reason);
  // A few times a second: who has gone silent, who has not said hello in time.
  void checkDeadlines();
  void letSilentGo(std::uint16_t actor);
  Room* roomOf(Client& c);
  Client* clientOf(_ENetPeer* peer);
  std::uint16_t nextActorId();

  ServerOptions options_;
  _ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::unordered_map<std::uint16_t, Client> clients_;
  std::map<std::string, Room> rooms_;
  std::uint16_t lastActor_ = 0;
  std::uint64_t dropped_ = 0;
  double nextDeadlineCheck_ = 0.0;
  ServiceTimes times_;
  std::mt19937 random_{0x5eed};
  double started_ = 0.0;
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

}  // namespace rooms

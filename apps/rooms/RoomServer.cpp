// The room server's handling of connections, rooms, copies and messages.
#include "apps/rooms/RoomServer.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/net/Overloaded.h"
#include "engine/net/WireCodec.h"

namespace rooms {

namespace net = engine::net;

namespace {

// Serves on the thread that calls serviceOnce, which takes ENet events, passes each message
// through onReceive and handle to its handler, and flushes the answers in the same pass. Clients
// are kept by actor number and rooms by name; a client holds its room's name and a room holds
// actor numbers, so enterRoom and leaveRoom change both sides together. The actor number also sits
// in peer->data, which leads an event back to its client. Passes do nothing until start has
// succeeded.
std::uintptr_t actorTag(ENetPeer* peer) { return reinterpret_cast<std::uintptr_t>(peer->data); }

// How many arrivals a pass handles before it sends what they produced.
constexpr int kEventsPerFlush = 32;

// Behind our own limit for silent clients, the link's own: a peer that has left a reliable
// message unacknowledged this long is gone even if our check never ran.
constexpr enet_uint32 kLinkTimeoutMs = 30000;

}  // namespace

// started_ reads the clock through options_ because the parameter has been moved from by then.
// Members are initialised in declaration order, so options_ must stay declared before started_.
RoomServer::RoomServer(ServerOptions options) : options_(std::move(options)), started_(options_.clock.now()) {
  enet_initialize();
}

RoomServer::~RoomServer() {
  shutdown();
  enet_deinitialize();
}

// Starts near 0 at construction, which the -1 sentinels rely on: RateLimiter takes a negative last
// time as no message yet, and drop opens its first log window because t + 1 >= 1.
double RoomServer::now() const { return options_.clock.now() - started_; }

double RoomServer::wall() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

bool RoomServer::start() {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.bindAddress.c_str()) != 0) {
    spdlog::error("Rooms: \"{}\" is not an address to listen on", options_.bindAddress);
    return false;
  }
  address.port = options_.port;
  host_ = enet_host_create(&address, options_.maxClients, net::kChannelCount, 0, 0);
  if (!host_) {
    spdlog::error("Rooms: cannot listen on {}:{} (in use, or not an address of this machine)", options_.bindAddress,
                  options_.port);
    return false;
  }
  // Big enough to see (and log) an oversized message, small enough that nobody can make the
  // server hold megabytes of fragments.
  host_->maximumPacketSize = 16 * 1024;
  host_->maximumWaitingData = 256 * 1024;
  // With port 0 the system picks the port, so the number in use is read back from the socket.
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  spdlog::info("Rooms: listening on {}:{} for game version \"{}\"", options_.bindAddress, port_, options_.label);
  return true;
}

void RoomServer::run(const std::atomic<bool>& stop) {
  while (!stop.load()) serviceOnce(10);
  spdlog::info("Rooms: stopping; {} clients, {} rooms", clients_.size(), rooms_.size());
  spdlog::info("Rooms: {}", times_.summary());
  shutdown();
}

// The service call waits up to timeoutMs for a first event; enet_host_check_events then takes
// those already queued without waiting. Timing starts after the wait and skips passes without
// events, so idle time does not blur the figures.
void RoomServer::serviceOnce(std::uint32_t timeoutMs) {
  if (!host_) return;
  ENetEvent event;
  int got = enet_host_service(host_, &event, timeoutMs);
  const bool busy = got > 0;
  const double wall0 = busy ? wall() : 0.0;
  const double cpu0 = busy ? ServiceTimes::threadCpuSeconds() : 0.0;
  int sinceFlush = 0;
  while (got > 0) {
    // A batch can hold a few hundred arrivals; what the first ones answered goes out before the
    // rest are handled, so a reply waits for a few dozen others, not for the whole batch.
    if (++sinceFlush > kEventsPerFlush) {
      // With 70 arrivals this flushes before the 33rd and the 65th; the count restarts at 1
      // because the current event is still to be handled.
      enet_host_flush(host_);
      sinceFlush = 1;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        onConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
        // A received packet belongs to the receiver. Freeing it here covers each early return in
        // onReceive.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        onDisconnect(event.peer, "left or timed out");
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    got = enet_host_check_events(host_, &event);
  }
  checkDeadlines();
  enet_host_flush(host_);
  if (busy) times_.add(wall() - wall0, ServiceTimes::threadCpuSeconds() - cpu0);
}

// Bypasses onDisconnect: the rooms go as a whole, so nobody is told that others left. host_ ends
// as null, so a second call, such as the destructor's after run, returns at once.
void RoomServer::shutdown() {
  if (!host_) return;
  for (auto& [actor, c] : clients_) enet_peer_disconnect(c.peer, 0);
  enet_host_flush(host_);
  // Give the goodbyes a moment to go out; peers that do not answer are simply dropped.
  ENetEvent event;
  const double until = wall() + 0.2;
  while (wall() < until && enet_host_service(host_, &event, 10) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
  }
  clients_.clear();
  rooms_.clear();
  enet_host_destroy(host_);
  host_ = nullptr;
}

// Counts round from 1 to kMaxActorId, skipping numbers in use; after kMaxActorId the remainder is
// 0 and the next number is 1. 0 means none is free, and elsewhere no master or no client.
std::uint16_t RoomServer::nextActorId() {
  for (std::uint32_t tries = 0; tries < net::kMaxActorId; ++tries) {
    lastActor_ = static_cast<std::uint16_t>(lastActor_ % net::kMaxActorId + 1);
    if (!clients_.count(lastActor_)) return lastActor_;
  }
  return 0;
}

void RoomServer::onConnect(ENetPeer* peer) {
  const std::uint16_t actor = nextActorId();
  if (actor == 0 || clients_.size() >= options_.maxClients) {
    spdlog::warn("Rooms: refusing a connection: server full");
    enet_peer_disconnect_now(peer, 0);
    return;
  }
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(actor));
  // Whether a client still answers is our own check (checkDeadlines): one on a lossy link keeps
  // its place while its acknowledgements trickle in.
  enet_peer_timeout(peer, 0, kLinkTimeoutMs, kLinkTimeoutMs);
  Client c{peer,
           actor,
           false,
           "",
           now(),
           {},
           {},
           RateLimiter(options_.reliablePerSecond, options_.reliableBurst),
           RateLimiter(options_.statesPerSecond, options_.stateBurst)};
  c.lastHeard = now();
  c.lastAcknowledged = peer->lastReceiveTime;
  clients_.emplace(actor, std::move(c));
}

// The peer comparison rejects a tag left from an earlier connection, since actor numbers are used
// again. A null tag gives actor 0, which clients_ does not hold, so the result is null.
RoomServer::Client* RoomServer::clientOf(ENetPeer* peer) {
  auto it = clients_.find(static_cast<std::uint16_t>(actorTag(peer)));
  return it == clients_.end() || it->second.peer != peer ? nullptr : &it->second;
}

RoomServer::Room* RoomServer::roomOf(Client& c) {
  if (c.room.empty()) return nullptr;
  auto it = rooms_.find(c.room);
  return it == rooms_.end() ? nullptr : &it->second;
}

// leaveRoom comes before the erase because it works on the Client that the erase destroys. An
// event from a peer without a client is ignored.
void RoomServer::onDisconnect(ENetPeer* peer, const char* why) {
  Client* c = clientOf(peer);
  if (!c) return;
  spdlog::info("Rooms: actor {} {}", c->actor, why);
  leaveRoom(*c);
  peer->data = nullptr;
  clients_.erase(c->actor);
}

void RoomServer::checkDeadlines() {
  // A walk over every client: a few times a second is soon enough for limits of seconds.
  const double t = now();
  if (t < nextDeadlineCheck_) return;
  nextDeadlineCheck_ = t + 0.1;
  // Collected first, as letSilentGo erases from clients_ and would invalidate the iterator of the
  // walk.
  std::vector<std::uint16_t> silent;
  for (auto& [actor, c] : clients_) {
    // The link checks on an idle peer twice a second; its acknowledgement counts as hearing it.
    if (c.peer->lastReceiveTime != c.lastAcknowledged) {
      c.lastAcknowledged = c.peer->lastReceiveTime;
      c.lastHeard = t;
    }
    if (t - c.lastHeard >= options_.silentSeconds) silent.push_back(actor);
    if (c.welcomed || c.lettingGo || t - c.connectedAt < options_.helloSeconds) continue;
    spdlog::warn("Rooms: actor {} said no hello in {} s; disconnecting", actor, options_.helloSeconds);
    c.lettingGo = true;  // once
    enet_peer_disconnect_later(c.peer, 0);
  }
  for (std::uint16_t actor : silent) letSilentGo(actor);
}

// enet_peer_disconnect_now raises no disconnect event, so onDisconnect is called by hand. The peer
// is fetched first because the client's entry is gone afterwards.
void RoomServer::letSilentGo(std::uint16_t actor) {
  ENetPeer* peer = clients_.at(actor).peer;
  onDisconnect(peer, fmt::format("stopped answering: nothing heard for {} s", options_.silentSeconds).c_str());
  // Nothing is waited for: a goodbye it may still hear, and the link is gone at once.
  enet_peer_disconnect_now(peer, 0);
}

// Counts before logging, so the total includes the current message. If 20 messages are dropped
// within one second, five are logged; one dropped two seconds later logs a total of 21 and then
// its own line.
void RoomServer::drop(Client& c, const std::string& why) {
  ++dropped_;
  ++c.dropped;
  // A flood must not flood the log too: a few lines a second per client, then a count.
  const double t = now();
  if (t - c.dropLogWindow >= 1.0) {
    if (c.dropLogsInWindow > 5) spdlog::warn("Rooms: actor {}: {} messages dropped in all", c.actor, c.dropped);
    c.dropLogWindow = t;
    c.dropLogsInWindow = 0;
  }
  if (++c.dropLogsInWindow <= 5) spdlog::warn("Rooms: dropped a message from actor {}: {}", c.actor, why);
}

// The order matters: the type is known only after decoding, and lettingGo is tested before the
// rates so that a client over its rate is refused once. Even an undecodable message refreshes
// lastHeard, and messages before hello use up the rate budget too. With the default limits, 120
// reliable messages at one instant pass and the 121st ends the connection.
void RoomServer::onReceive(ENetPeer* peer, std::uint8_t channel, const std::uint8_t* data, std::size_t size) {
  Client* c = clientOf(peer);
  if (!c) return;
  c->lastHeard = now();
  const auto decoded = net::WireCodec::decodeClient(std::span(data, size));
  if (!decoded.message) return drop(*c, decoded.error);
  const net::MsgType type = net::WireCodec::typeOf(*decoded.message);
  const net::Channel expected = net::channelOf(type);
  if (channel != static_cast<std::uint8_t>(expected))
    return drop(*c, std::string(net::WireCodec::typeName(type)) + " on the wrong channel");
  if (!c->gate.accept(expected, decoded.seq))
    return drop(*c, std::string(net::WireCodec::typeName(type)) + " out of order (sequence " +
                        std::to_string(decoded.seq) + ")");
  if (c->lettingGo) return drop(*c, "a message after its client was let go");
  if (expected == net::Channel::State && !c->stateRate.allow(now())) return drop(*c, "over the state rate");
  // A reliable message is never dropped alone: what the sender sends after it would reach the
  // room with a hole before it. A client over the rate is let go, with the cause.
  if (expected == net::Channel::Reliable && !c->reliableRate.allow(now()))
    return letGo(*c, "too many messages: more than " + std::to_string(static_cast<int>(options_.reliablePerSecond)) +
                         " a second");
  if (!c->welcomed && type != net::MsgType::Hello) return drop(*c, "a message before hello");
  handle(*c, *decoded.message);
}

// std::visit needs a handler for each alternative of ClientMessage, so a new message type does not
// compile until it has one here.
void RoomServer::handle(Client& c, const net::ClientMessage& m) {
  std::visit(
      net::Overloaded{
          [&](const net::Hello& h) { handleHello(c, h); },
          [&](const net::ListRooms&) { c.room.empty() ? sendRoomList(c) : drop(c, "room list asked in a room"); },
          [&](const net::CreateRoom& r) { handleCreate(c, r); },
          [&](const net::JoinRoom& j) { handleJoin(c, j.name, false); },
          [&](const net::JoinRandom&) { handleJoin(c, "", true); },
          [&](const net::LeaveRoom&) {
            if (c.room.empty()) return drop(c, "leave while in no room");
            leaveRoom(c);
            send(c, net::LeftRoom{});
            send(c, net::JoinedLobby{});
          },
          [&](const net::SetRoomOpen& s) { handleSetOpen(c, s); },
          [&](const net::LoadLevel& l) { handleLoadLevel(c, l); },
          [&](const net::Instantiate& i) { handleInstantiate(c, i); },
          [&](const net::Destroy& d) { handleDestroy(c, d); },
          [&](const net::SendRpc& r) { handleRpc(c, r); },
          [&](const net::SendState& s) { handleState(c, s); },
          [&](const net::Ping& p) { send(c, net::Pong{p.stamp}); },
      },
      m);
}

// The refusal is queued before the disconnect, since enet_peer_disconnect_later still sends what
// is queued. The client stays in clients_, and in its room, until its disconnect reaches
// onDisconnect. The reason is cut because it can contain the client's own label.
void RoomServer::letGo(Client& c, const std::string& reason) {
  spdlog::warn("Rooms: letting actor {} go: {}", c.actor, reason);
  send(c, net::Refused{reason.substr(0, net::kMaxReasonLength)});
  c.lettingGo = true;  // also out of the hello deadline's walk
  enet_peer_disconnect_later(c.peer, 0);
}

void RoomServer::handleHello(Client& c, const net::Hello& m) {
  if (c.welcomed) return drop(c, "a second hello");
  if (m.label != options_.label)
    return letGo(c, "This server runs game version " + options_.label + ", the game is version " + m.label +
                        ": update the game");
  c.welcomed = true;
  send(c, net::Welcome{c.actor});
  send(c, net::JoinedLobby{});
  sendRoomList(c);
}

// Closed rooms are skipped before the limit is tested, so they take no place in the list; full
// ones stay in it. rooms_ is sorted by name, so past kMaxListedRooms the last names are missing.
void RoomServer::sendRoomList(Client& c) {
  net::RoomList list;
  for (const auto& [name, room] : rooms_) {
    if (!room.open) continue;
    if (list.rooms.size() == net::kMaxListedRooms) break;
    list.rooms.push_back({name, static_cast<std::uint8_t>(room.players.size()), room.maxPlayers});
  }
  send(c, list);
}

// Reports the first limit that applies. roomsCreated does not fall when a room closes: with the
// default of 16, a connection's 17th room is refused even if the earlier ones are gone.
void RoomServer::handleCreate(Client& c, const net::CreateRoom& m) {
  if (!c.room.empty()) return drop(c, "create while in a room");
  std::string why;
  if (c.roomsCreated >= options_.maxRoomsCreated)
    why = "too many rooms created";
  else if (rooms_.size() >= options_.maxRooms)
    why = "the server has no room for more rooms";
  else if (rooms_.count(m.name))
    why = "a room of that name exists";
  if (!why.empty()) {
    spdlog::info("Rooms: actor {} cannot create \"{}\": {}", c.actor, m.name, why);
    return send(c, net::JoinFailed{false, why});
  }
  ++c.roomsCreated;
  Room& room = rooms_[m.name];
  room.name = m.name;
  room.maxPlayers = m.maxPlayers;
  spdlog::info("Rooms: actor {} created \"{}\" for {}", c.actor, m.name, int(m.maxPlayers));
  send(c, net::RoomCreated{m.name});
  enterRoom(c, room);
}

void RoomServer::handleJoin(Client& c, const std::string& name, bool random) {
  if (!c.room.empty()) return drop(c, "join while in a room");
  Room* target = nullptr;
  std::string why;
  // Each open room with a free place is equally likely. The distribution includes its upper bound,
  // hence size() - 1, which would wrap round for an empty list.
  if (random) {
    std::vector<Room*> open;
    for (auto& [n, room] : rooms_)
      if (room.open && room.players.size() < room.maxPlayers) open.push_back(&room);
    if (open.empty())
      why = "no open room";
    else
      target = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random_)];
  } else {
    auto it = rooms_.find(name);
    if (it == rooms_.end())
      why = "no such room";
    else if (!it->second.open)
      why = "the room is closed";
    else if (it->second.players.size() >= it->second.maxPlayers)
      why = "the room is full";
    else
      target = &it->second;
  }
  if (!target) return send(c, net::JoinFailed{random, why});
  enterRoom(c, *target);
}

// The caller has checked for a free place. The actor is added first so that JoinedRoom's list
// includes the newcomer, who then gets the copies already in the room. A master of 0 means the
// room is new.
void RoomServer::enterRoom(Client& c, Room& room) {
  room.players.push_back(c.actor);
  if (room.master == 0) room.master = c.actor;
  c.room = room.name;
  spdlog::info("Rooms: actor {} joined \"{}\" ({}/{})", c.actor, room.name, room.players.size(), int(room.maxPlayers));
  send(c, net::JoinedRoom{room.name, room.master, room.scene, room.players});
  for (const auto& [id, view] : room.views) send(c, net::Spawned{view.owner, id, view.templateName, view.pose});
  sendToOthers(room, c.actor, net::PlayersChanged{room.master, room.players});
}

// The room is looked up before c.room is cleared, since roomOf needs the name. The others hear of
// the leaver's copies first, then get the new player list.
void RoomServer::leaveRoom(Client& c) {
  Room* room = roomOf(c);
  c.room.clear();
  if (!room) return;
  std::erase(room->players, c.actor);
  for (auto it = room->views.begin(); it != room->views.end();) {
    if (it->second.owner != c.actor) {
      ++it;
      continue;
    }
    sendToOthers(*room, c.actor, net::Despawned{it->first});
    it = room->views.erase(it);
  }
  if (room->players.empty()) {
    spdlog::info("Rooms: \"{}\" is empty and closes", room->name);
    rooms_.erase(room->name);
    return;
  }
  // enterRoom appends, so the front is the player who has been there longest: with players {3, 7}
  // and master 3 leaving, 7 takes over. sendPlayers comes later so that it names the new master.
  if (room->master == c.actor) {
    room->master = room->players.front();
    spdlog::info("Rooms: actor {} is the master of \"{}\" now", room->master, room->name);
  }
  spdlog::info("Rooms: actor {} left \"{}\" ({}/{})", c.actor, room->name, room->players.size(), int(room->maxPlayers));
  sendPlayers(*room);
}

void RoomServer::sendPlayers(const Room& room) {
  sendToOthers(room, 0, net::PlayersChanged{room.master, room.players});
}

void RoomServer::handleSetOpen(Client& c, const net::SetRoomOpen& m) {
  Room* room = roomOf(c);
  if (!room || room->master != c.actor) return drop(c, "only a room's master opens or closes it");
  room->open = m.open;
  spdlog::info("Rooms: \"{}\" is {}", room->name, m.open ? "open" : "closed");
}

// The scene is stored for players who join later. The others get the despawns before LevelLoaded;
// the master gets neither.
void RoomServer::handleLoadLevel(Client& c, const net::LoadLevel& m) {
  Room* room = roomOf(c);
  if (!room || room->master != c.actor) return drop(c, "only a room's master loads its level");
  room->scene = m.scene;
  // A new level starts without the copies of the old one.
  for (const auto& [id, view] : room->views) sendToOthers(*room, c.actor, net::Despawned{id});
  room->views.clear();
  sendToOthers(*room, c.actor, net::LevelLoaded{m.scene});
}

// A view id carries an owner number: a player may use its own, and the master also those with 0.
// The stored owner is the creating actor in both cases, so the master's 0 ids count towards its
// limit and vanish when it leaves.
void RoomServer::handleInstantiate(Client& c, const net::Instantiate& m) {
  Room* room = roomOf(c);
  if (!room) return drop(c, "instantiate outside a room");
  const std::uint16_t owner = net::ownerOfView(m.viewId);
  if (owner != c.actor && !(owner == 0 && room->master == c.actor))
    return drop(c, "view id " + std::to_string(m.viewId) + " is not the sender's");
  if (room->views.count(m.viewId)) return drop(c, "view id " + std::to_string(m.viewId) + " exists");
  const auto owned =
      std::count_if(room->views.begin(), room->views.end(), [&](const auto& v) { return v.second.owner == c.actor; });
  if (static_cast<std::size_t>(owned) >= options_.maxViewsOwned) return drop(c, "too many copies owned");
  room->views[m.viewId] = View{c.actor, m.templateName, m.pose};
  sendToOthers(*room, c.actor, net::Spawned{c.actor, m.viewId, m.templateName, m.pose});
}

void RoomServer::handleDestroy(Client& c, const net::Destroy& m) {
  Room* room = roomOf(c);
  // Outside a room this iterator is only value-initialised and must not be compared, so !room has
  // to be tested first.
  auto it = room ? room->views.find(m.viewId) : decltype(room->views.end()){};
  if (!room || it == room->views.end() || it->second.owner != c.actor)
    return drop(c, "destroy of a view that is not the sender's");
  room->views.erase(it);
  sendToOthers(*room, c.actor, net::Despawned{m.viewId});
}

// Ids with owner 0 need no stored view, so each player of the room may send through them; with
// other ids the view must exist and belong to the sender.
void RoomServer::handleRpc(Client& c, const net::SendRpc& m) {
  Room* room = roomOf(c);
  if (!room) return drop(c, "message outside a room");
  if (net::ownerOfView(m.viewId) != 0) {
    auto it = room->views.find(m.viewId);
    if (it == room->views.end() || it->second.owner != c.actor)
      return drop(c, "message through view " + std::to_string(m.viewId) + " that is not the sender's");
  }
  // The sender has run its own handler already; the others get it in the sender's order.
  sendToOthers(*room, c.actor, net::RpcFrom{c.actor, m.viewId, m.name});
}

void RoomServer::handleState(Client& c, const net::SendState& m) {
  Room* room = roomOf(c);
  auto it = room ? room->views.find(m.viewId) : decltype(room->views.end()){};
  if (!room || it == room->views.end() || it->second.owner != c.actor)
    return drop(c, "state of a view that is not the sender's");
  // Stored so that enterRoom can give a later player the latest pose; time and velocity are just
  // passed on.
  it->second.pose = m.pose;
  sendToOthers(*room, c.actor, net::StateFrom{c.actor, m.viewId, m.timeMs, m.pose, m.velocity});
}

// Encoded for each recipient, because the sequence number comes from that client's own counter.
// ENet takes over the packet only if enet_peer_send succeeds; otherwise it must be freed here.
void RoomServer::send(Client& c, const net::ServerMessage& m) {
  const net::Channel channel = net::channelOf(net::WireCodec::typeOf(m));
  const auto bytes = net::WireCodec::encode(m, c.out.next(channel));
  const enet_uint32 flags = channel == net::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (enet_peer_send(c.peer, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
}

void RoomServer::sendToOthers(const Room& room, std::uint16_t except, const net::ServerMessage& m) {
  for (std::uint16_t actor : room.players) {
    if (actor == except) continue;
    auto it = clients_.find(actor);
    if (it != clients_.end()) send(it->second, m);
  }
}

}  // namespace rooms

// The network client: room state from the server's messages, copies kept in step, messages run by name.
#include "engine/platform/NetworkClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/net/Overloaded.h"
#include "engine/net/WireCodec.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/NetworkView.h"

namespace engine {

namespace {

// A message for a view that does not exist (yet) waits this long, then is dropped.
constexpr double kRpcWaitSeconds = 5.0;
// Bounds the room events held back while a level loads: the 513th waiting event pushes out the
// oldest.
constexpr std::size_t kMaxWaitingEvents = 512;
// The store of spawnable templates: a peer can only ever make us create what lies here.
const std::string kSpawnableFolder = "multiplayer/";

net::Pose poseOf(const glm::vec3& p, const glm::quat& q) {
  net::Pose pose;
  pose.position = {p.x, p.y, p.z};
  // The wire order is x, y, z, w, while glm's constructor takes w first, so rotationOf reads index
  // 3 before 0, 1 and 2.
  pose.rotation = {q.x, q.y, q.z, q.w};
  return pose;
}

glm::vec3 positionOf(const net::Pose& p) { return {p.position[0], p.position[1], p.position[2]}; }
glm::quat rotationOf(const net::Pose& p) {
  return glm::normalize(glm::quat(p.rotation[3], p.rotation[0], p.rotation[1], p.rotation[2]));
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NetworkClient::Settings NetworkClient::settingsFrom(const AppConfig& config) {
  Settings s;
  if (auto server = net::ServerAddress::parse(config.text("rooms/server"))) s.server = *server;
  const std::string label = config.text("rooms/label");
  if (net::WireCodec::validName(net::NameKind::Label, label)) s.label = label;
  return s;
}

// started_ reads the clock from settings_, not from the moved-from parameter. This works because
// settings_ is declared before started_ and is therefore initialized first.
NetworkClient::NetworkClient(World& world, Settings settings)
    : world_(world), settings_(std::move(settings)), started_(settings_.clock.now()) {
  connection_.setClock(settings_.clock);
}

NetworkClient::~NetworkClient() { connection_.close(); }

double NetworkClient::clock() const { return settings_.clock.now() - started_; }

// --- Connection ---------------------------------------------------------------------------------

void NetworkClient::connectUsingSettings(const std::string& label) {
  forgetRoom();
  rooms_.clear();
  const std::string useLabel = label.empty() ? settings_.label : label;
  spdlog::info("Network: connecting to {}:{} as \"{}\"", settings_.server.host, settings_.server.port, useLabel);
  connection_.open(settings_.server, useLabel, settings_.connectTimeout);
  state_ = State::Connecting;
}

void NetworkClient::disconnect() {
  if (state_ == State::Disconnected) return;
  spdlog::info("Network: disconnecting (player {})", localActor());
  connection_.close();
  forgetRoom();
  // In this state preUpdate returns before its status check, so a disconnect the game asked for
  // raises no event.
  state_ = State::Disconnected;
}

// Clears what belongs to one room; state_, the lobby's rooms_ and nextViewSlot_ stay. Other
// players' objects are destroyed, but our own remain in the world and only lose their entry in
// own_, which ends their state messages.
void NetworkClient::forgetRoom() {
  roomName_.clear();
  players_.clear();
  masterId_ = 0;
  roomLevel_.clear();
  requestedLevel_.clear();
  roomEvents_.clear();
  pendingRpcs_.clear();
  own_.clear();
  for (auto& [id, copy] : remote_)
    if (GameObject* o = copy.object.get()) world_.destroy(o);
  remote_.clear();
}

void NetworkClient::onLinkLost(const std::string& why) {
  // Kept because state_ is overwritten before the events, and only a loss while Connecting is a
  // failed connect. Changing state_ before the raise lets a handler reconnect without its new
  // state being overwritten here.
  const State was = state_;
  forgetRoom();
  state_ = State::Disconnected;
  if (was == State::Connecting) {
    spdlog::warn("Network: connection failed: {}", why);
    connectionFailed.raise(why);
  } else {
    spdlog::warn("Network: disconnected (player {}): {}", connection_.actorId(), why);
    disconnected.raise(why);
  }
}

// --- Lobby and rooms ----------------------------------------------------------------------------

void NetworkClient::createRoom(const std::string& name, int maxPlayers) {
  if (state_ != State::InLobby) return spdlog::warn("Network: create room \"{}\" outside the lobby", name);
  if (!net::WireCodec::validName(net::NameKind::RoomName, name)) {
    spdlog::warn("Network: \"{}\" is not a room name the server takes", name);
    return joinRoomFailed.raise("not a valid room name");
  }
  // Clamped before the narrowing: 0 and -3 become 1, and too large a count becomes the room limit.
  // A bare cast would turn 300 into 44.
  const int players = std::clamp(maxPlayers, 1, static_cast<int>(net::kMaxRoomPlayers));
  if (connection_.send(net::CreateRoom{name, static_cast<std::uint8_t>(players)})) state_ = State::JoiningRoom;
}

void NetworkClient::joinRoom(const std::string& name) {
  if (state_ != State::InLobby) return spdlog::warn("Network: join room \"{}\" outside the lobby", name);
  if (!net::WireCodec::validName(net::NameKind::RoomName, name)) return joinRoomFailed.raise("not a valid room name");
  if (connection_.send(net::JoinRoom{name})) state_ = State::JoiningRoom;
}

void NetworkClient::joinRandomRoom() {
  if (state_ != State::InLobby) return spdlog::warn("Network: join random room outside the lobby");
  if (connection_.send(net::JoinRandom{})) state_ = State::JoiningRoom;
}

void NetworkClient::leaveRoom() {
  if (!inRoom()) return;
  connection_.send(net::LeaveRoom{});
  // The room is forgotten without waiting for the server. With inRoom() false from here on, room
  // events still under way are ignored, not queued.
  forgetRoom();
  state_ = State::JoiningRoom;  // back in the lobby once the server says so
}

void NetworkClient::refreshRoomList() {
  if (state_ == State::InLobby) connection_.send(net::ListRooms{});
}

void NetworkClient::setRoomOpen(bool open) {
  if (!isMasterClient()) return spdlog::warn("Network: only the room's master opens or closes it");
  connection_.send(net::SetRoomOpen{open});
}

// --- Level, copies and messages -----------------------------------------------------------------

void NetworkClient::loadLevel(const std::string& scene) {
  if (isMasterClient()) {
    connection_.send(net::LoadLevel{scene});
  }
  // Also set for a player who is not master, whose call loads the level only here. levelReady()
  // compares with this name, so an old one would hold back room events.
  if (inRoom()) roomLevel_ = scene;
  loadLevelHere(scene);
}

void NetworkClient::loadLevelHere(const std::string& scene) {
  if (requestedLevel_ == scene) return;
  const Scene* active = world_.activeScene();
  // The active scene counts only when no load is pending, since a pending one is about to replace
  // it.
  if (active && active->name() == scene && !world_.sceneLoadPending()) return;
  if (world_.loadScene(scene)) requestedLevel_ = scene;
}

bool NetworkClient::isMine(const NetworkView& view) const {
  // Owner 0 means that no player owns the view, so the master has charge of it: with master 3 it
  // is mine on player 3, not on player 5.
  if (view.owner == 0) return isMasterClient() || !inRoom();
  return view.owner == localActor();
}

GameObject* NetworkClient::instantiate(const std::string& templateName, const glm::vec3& position,
                                       const glm::quat& rotation) {
  if (!net::WireCodec::validName(net::NameKind::Identifier, templateName)) {
    spdlog::error("Network: \"{}\" is not a template name the server takes", templateName);
    return nullptr;
  }
  GameObject* obj = world_.instantiate(kSpawnableFolder + templateName, position, rotation);
  if (!obj) return nullptr;
  NetworkView* view = obj->getComponent<NetworkView>();
  if (!view) view = &obj->addComponent<NetworkView>();
  view->templateName = templateName;
  if (!inRoom()) {
    spdlog::warn("Network: \"{}\" created outside a room; nobody else sees it", templateName);
    return obj;
  }
  view->owner = localActor();
  view->viewID = static_cast<int>(localActor() * net::kViewsPerActor + nextViewSlot_);
  // With N for kViewsPerActor, slots run from 1 to N - 1 and start again: slot N - 1 gives 0 + 1 =
  // 1. Slot 0 is never handed out.
  nextViewSlot_ = nextViewSlot_ % (net::kViewsPerActor - 1) + 1;
  own_[static_cast<std::uint32_t>(view->viewID)] = OwnCopy{refTo(obj)};
  connection_.send(
      net::Instantiate{static_cast<std::uint32_t>(view->viewID), templateName, poseOf(position, rotation)});
  return obj;
}

void NetworkClient::rpc(const NetworkView& view, const std::string& name) {
  if (!net::WireCodec::validName(net::NameKind::Identifier, name))
    return spdlog::error("Network: \"{}\" is not a message name the server takes", name);
  // The sender's own handler runs first and at once; the others run it in our order.
  const int id = view.viewID;
  GameObject& target = view.gameObject();
  // Sent before the local run, so whatever the handler itself sends follows this message. Outside
  // a room, or without a positive id, the operation runs here only.
  if (inRoom() && id > 0) connection_.send(net::SendRpc{static_cast<std::uint32_t>(id), name});
  runOperation(target, name);
}

// Each component whose registered type lists the operation runs it, so one message may reach
// several. An error in one is logged, does not stop the rest and still counts as handled.
void NetworkClient::runOperation(GameObject& target, const std::string& name) {
  const TypeRegistry& registry = world_.registry();
  bool ran = false;
  // Copy the list: a handler may add or remove components.
  std::vector<Component*> components;
  for (auto& c : target.components()) components.push_back(c.get());
  for (Component* c : components) {
    const TypeInfo* info = registry.find(c->typeName());
    if (!info || !info->operations.count(name)) continue;
    const std::string err = invokeOperation(registry, *c, name, OpArg{});
    if (!err.empty()) spdlog::error("Network: message {} on {}: {}", name, target.name(), err);
    ran = true;
  }
  if (!ran) spdlog::warn("Network: no handler of {} on {}", name, target.name());
}

NetworkView* NetworkClient::findView(std::uint32_t viewId) const {
  if (auto it = own_.find(viewId); it != own_.end() && it->second.object)
    return it->second.object->getComponent<NetworkView>();
  if (auto it = remote_.find(viewId); it != remote_.end() && it->second.object)
    return it->second.object->getComponent<NetworkView>();
  // An id in a player's range can only belong to a copy, so the search through the world is left
  // to unowned views.
  if (net::ownerOfView(viewId) != 0) return nullptr;
  for (NetworkView* v : world_.findObjectsOfType<NetworkView>(true))
    if (v->viewID == static_cast<int>(viewId) && v->owner == 0) return v;
  return nullptr;
}

// --- Incoming -----------------------------------------------------------------------------------

void NetworkClient::preUpdate() {
  // Done before the messages are handled, so events that waited for this level can run in this
  // same frame.
  if (const Scene* active = world_.activeScene(); active && active->name() == requestedLevel_) requestedLevel_.clear();
  std::vector<net::ServerMessage> got;
  connection_.poll(got);  // also sees a closed link's last messages out
  if (state_ == State::Disconnected) return;
  for (const auto& m : got) handle(m);
  // Tested again because a handler may have disconnected, which must not be reported as a lost
  // link. Messages received before a close have been handled by now.
  if (state_ != State::Disconnected) {
    using S = net::RoomConnection::Status;
    if (connection_.status() == S::Failed || connection_.status() == S::Closed) onLinkLost(connection_.reason());
  }
  drainRoomEvents();
  sendOwnStates();
  applyRemoteStates();
}

// A type with its own lambda is handled at once, and the generic lambda queues the rest. A new
// message type would land there too, and drainRoomEvents would discard it silently unless given a
// case.
void NetworkClient::handle(const net::ServerMessage& message) {
  std::visit(net::Overloaded{
                 [&](const net::Welcome&) {},
                 [&](const net::Refused&) {},
                 [&](const net::JoinedLobby&) {
                   // Set before the event, so a handler can create or join a room right away.
                   state_ = State::InLobby;
                   spdlog::info("Network: in the lobby as player {}", localActor());
                   joinedLobby.raise();
                 },
                 [&](const net::RoomList& l) {
                   rooms_ = l.rooms;
                   roomListUpdated.raise();
                 },
                 [&](const net::RoomCreated& r) {
                   roomName_ = r.name;
                   createdRoom.raise();
                 },
                 [&](const net::JoinedRoom& j) {
                   // Must come first, as it clears the very fields filled in below.
                   forgetRoom();
                   roomName_ = j.name;
                   players_ = j.players;
                   masterId_ = j.masterId;
                   roomLevel_ = j.scene;
                   state_ = State::InRoom;
                   spdlog::info("Network: joined room \"{}\" ({} players)", j.name, j.players.size());
                   if (automaticallySyncScene && !j.scene.empty()) loadLevelHere(j.scene);
                   joinedRoom.raise();
                 },
                 [&](const net::JoinFailed& f) {
                   if (state_ == State::JoiningRoom) state_ = State::InLobby;
                   spdlog::info("Network: {} failed: {}", f.random ? "random join" : "join", f.reason);
                   (f.random ? joinRandomFailed : joinRoomFailed).raise(f.reason);
                 },
                 [&](const net::PlayersChanged& p) {
                   if (!inRoom()) return;
                   // Behind messages that wait, it waits too: a player who leaves (or a master
                   // who hands over) never overtakes what that player sent before.
                   if (roomEvents_.empty() && pendingRpcs_.empty())
                     applyPlayers(p);
                   else
                     queueRoomEvent(p);
                 },
                 [&](const net::LevelLoaded& l) {
                   if (!inRoom()) return;
                   roomLevel_ = l.scene;
                   if (automaticallySyncScene) loadLevelHere(l.scene);
                 },
                 [&](const net::StateFrom& s) {
                   auto it = remote_.find(s.viewId);
                   // Both times are passed on because the sender's stamp counts from that client's
                   // own start and cannot be compared with our clock directly. States for unknown
                   // views are dropped.
                   if (it != remote_.end()) it->second.states.add(s.timeMs / 1000.0, clock(), s.pose, s.velocity);
                 },
                 [&](const net::Pong&) {},
                 [&](const net::LeftRoom&) {
                   spdlog::info("Network: player {} left room \"{}\"", localActor(), roomName_);
                   forgetRoom();
                 },
                 // Copies and messages wait for the room's level.
                 [&](const auto& roomEvent) {
                   if (inRoom()) queueRoomEvent(roomEvent);
                 },
             },
             message);
}

void NetworkClient::queueRoomEvent(const net::ServerMessage& m) {
  if (roomEvents_.size() >= kMaxWaitingEvents) {
    spdlog::warn("Network: too many room events waiting; one dropped");
    roomEvents_.pop_front();
  }
  roomEvents_.push_back(m);
}

void NetworkClient::applyPlayers(const net::PlayersChanged& p) {
  players_ = p.players;
  masterId_ = p.masterId;
  spdlog::info("Network: player {}: room \"{}\" holds {} players, master {}", localActor(), roomName_, players_.size(),
               masterId_);
}

bool NetworkClient::levelReady() const {
  if (world_.sceneLoadPending() || !requestedLevel_.empty()) return false;
  const Scene* active = world_.activeScene();
  // With automaticallySyncScene off, events wait here until the game itself has made the room's
  // level the active scene.
  return roomLevel_.empty() || (active && active->name() == roomLevel_);
}

void NetworkClient::drainRoomEvents() {
  const double now = clock();
  // Messages for views that are not there yet keep their order: nothing passes one that waits.
  while (!pendingRpcs_.empty()) {
    // The wait counts from the first failed delivery, not from arrival: a message that came at 10
    // s but was first tried at 18 s, once the level was ready, is given up in the first frame
    // after 23 s.
    if (deliverRpc(pendingRpcs_.front().message)) {
      pendingRpcs_.pop_front();
    } else if (now - pendingRpcs_.front().since > kRpcWaitSeconds) {
      spdlog::warn("Network: message {} for view {} dropped: no such view", pendingRpcs_.front().message.name,
                   pendingRpcs_.front().message.viewId);
      pendingRpcs_.pop_front();
    } else {
      // This holds back roomEvents_ as well, so later spawns, removals and player changes wait
      // behind the message.
      return;
    }
  }
  // Tested again for each event: a handler that starts a level load, or a message put aside, stops
  // the loop. pendingRpcs_ therefore never holds more than one message.
  while (!roomEvents_.empty() && levelReady() && pendingRpcs_.empty()) {
    // Taken out before it runs, because a handler may leave the room, which clears the queue; m
    // stays valid.
    const net::ServerMessage m = std::move(roomEvents_.front());
    roomEvents_.pop_front();
    if (const auto* players = std::get_if<net::PlayersChanged>(&m)) applyPlayers(*players);
    if (const auto* spawned = std::get_if<net::Spawned>(&m)) spawnRemote(*spawned);
    if (const auto* gone = std::get_if<net::Despawned>(&m)) despawn(gone->viewId);
    if (const auto* rpc = std::get_if<net::RpcFrom>(&m); rpc && !deliverRpc(*rpc)) pendingRpcs_.push_back({*rpc, now});
  }
}

bool NetworkClient::deliverRpc(const net::RpcFrom& m) {
  NetworkView* view = findView(m.viewId);
  // False means only that the view is missing, so the caller tries again. A view without a handler
  // counts as delivered.
  if (!view) return false;
  runOperation(view->gameObject(), m.name);
  return true;
}

void NetworkClient::spawnRemote(const net::Spawned& m) {
  // A second spawn with the same id is ignored; its object would take over the entry and leave the
  // first one in the world untracked.
  if (remote_.count(m.viewId)) return;
  GameObject* obj = world_.instantiate(kSpawnableFolder + m.templateName, positionOf(m.pose), rotationOf(m.pose));
  if (!obj) {
    // Without an entry, later states and the removal for this id are ignored, and messages for it
    // expire after their wait.
    spdlog::warn("Network: player {}'s copy of \"{}\" cannot be made here", m.owner, m.templateName);
    return;
  }
  NetworkView* view = obj->getComponent<NetworkView>();
  if (!view) view = &obj->addComponent<NetworkView>();
  view->viewID = static_cast<int>(m.viewId);
  view->owner = m.owner;
  view->templateName = m.templateName;
  // The owner simulates the copy; here it only follows the states.
  if (RigidBody* body = obj->getComponent<RigidBody>()) body->setKinematic(true);
  remote_[m.viewId] = RemoteCopy{refTo(obj), {}};
}

void NetworkClient::despawn(std::uint32_t viewId) {
  auto it = remote_.find(viewId);
  if (it == remote_.end()) return;
  if (GameObject* o = it->second.object.get()) world_.destroy(o);
  remote_.erase(it);
}

// --- States -------------------------------------------------------------------------------------

void NetworkClient::sendOwnStates() {
  if (!inRoom()) return;
  // Runs ahead of the rate limit, so a lost copy is announced in the next frame that gets here. It
  // also clears out empty references, which is why the loop below needs no null check.
  for (auto it = own_.begin(); it != own_.end();) {
    if (it->second.object) {
      ++it;
      continue;
    }
    // The copy went with its scene (or was destroyed): the others' copies go too.
    connection_.send(net::Destroy{it->first});
    it = own_.erase(it);
  }
  const double now = clock();
  // At 144 frames a second a frame lasts 6.9 ms against an interval of 33.3 ms for 30 sends, so
  // every fifth frame sends, 28.8 times a second. The negative start value lets the first call
  // through.
  if (lastStateSent_ >= 0.0 && now - lastStateSent_ < 1.0 / settings_.sendRate) return;
  lastStateSent_ = now;
  // Whole milliseconds since this client was made: 12.3456 s becomes 12345. The 32 bits last about
  // 49.7 days.
  const auto timeMs = static_cast<std::uint32_t>(now * 1000.0);
  for (auto& [id, copy] : own_) {
    GameObject* obj = copy.object.get();
    const glm::vec3 p = obj->transform().position();
    if (!finite(p) || glm::any(glm::greaterThan(glm::abs(p), glm::vec3(net::kMaxCoordinate)))) continue;
    glm::vec3 v(0.0f);
    if (const RigidBody* body = obj->getComponent<RigidBody>()) v = body->velocity();
    // Comes before the clamp, which cannot be relied on to remove a NaN. The pose is still sent,
    // with zero velocity.
    if (!finite(v)) v = glm::vec3(0.0f);
    v = glm::clamp(v, glm::vec3(-net::kMaxSpeed), glm::vec3(net::kMaxSpeed));
    connection_.send(net::SendState{id, timeMs, poseOf(p, obj->transform().rotation()), {v.x, v.y, v.z}});
  }
}

void NetworkClient::applyRemoteStates() {
  const double now = clock();
  for (auto it = remote_.begin(); it != remote_.end();) {
    GameObject* obj = it->second.object.get();
    if (!obj) {
      // The object went with its scene or was destroyed here. Nothing is sent, since removals are
      // announced by the owner.
      it = remote_.erase(it);
      continue;
    }
    if (auto pose = it->second.states.sample(now)) {
      if (RigidBody* body = obj->getComponent<RigidBody>())
        body->teleport(positionOf(*pose), rotationOf(*pose));
      else
        obj->transform().setPositionAndRotation(positionOf(*pose), rotationOf(*pose));
    }
    ++it;
  }
}

}  // namespace engine

// The room server on loopback: version check, lobby and rooms, master hand-over, copies, messages, limits.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/LinkClock.h"
#include "engine/net/WireCodec.h"
#include "support/LossyUdpProxy.h"
#include "support/RoomTestServer.h"

using namespace engine::net;
using testsupport::RoomTestServer;
using testsupport::WireClient;

namespace {

// Runs the room server on loopback and checks what its clients get to see. Most tests send
// messages through a WireClient and take the replies in turn with waitFor, while settle lets time
// pass so that count can show what did or did not arrive. Two tests use a bare ENet host instead,
// to fall silent or to send bytes that a proper client would not. Views made by a player are
// numbered from its actor id times kViewsPerActor, and the ownership checks rest on that. Poses
// built here differ only in x, which is enough to tell them apart.
Pose at(float x) {
  Pose p;
  p.position = {x, 1.0f, 2.0f};
  return p;
}

// Services a raw ENet host, letting go of what it receives.
int serviceRaw(ENetHost* host, ENetEvent& e, std::uint32_t ms) {
  const int got = enet_host_service(host, &e, ms);
  if (got > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
  return got;
}

// Two welcomed clients in one room "R": a master and a guest.
struct RoomOfTwo {
  // First, so that it is destroyed last, after both clients.
  RoomTestServer server;
  WireClient master, guest;
  // Stays false if any step of the set-up fails. A fatal gtest assertion cannot be used in a
  // constructor, so each test asserts this flag before it goes on.
  bool ready = false;
  RoomOfTwo() {
    if (!master.connect(server.address()) || !guest.connect(server.address())) return;
    master.conn.send(CreateRoom{"R", 2});
    if (!master.waitFor<JoinedRoom>()) return;
    guest.conn.send(JoinRoom{"R"});
    // Taking the master's notice of the guest's arrival here keeps it from being mistaken for a
    // later change of players.
    ready = guest.waitFor<JoinedRoom>().has_value() && master.waitFor<PlayersChanged>().has_value();
  }
};

}  // namespace

TEST(RoomServer, AClientOfAnotherVersionIsRefusedWithAReason) {
  RoomTestServer server;
  ASSERT_TRUE(server.started());
  WireClient old;
  EXPECT_FALSE(old.connect(server.address(), "aerotrack-0"));
  EXPECT_EQ(old.conn.status(), RoomConnection::Status::Failed);
  // The reason must name both labels, the server's and the refused client's, so that a player can
  // see what differs.
  EXPECT_NE(old.conn.reason().find("aerotrack-test"), std::string::npos) << old.conn.reason();
  EXPECT_NE(old.conn.reason().find("aerotrack-0"), std::string::npos) << old.conn.reason();

  WireClient current;
  ASSERT_TRUE(current.connect(server.address()));
  // The lower bound shows that a welcomed client has been given an id; 0 would mean none.
  EXPECT_GT(current.conn.actorId(), 0);
  EXPECT_TRUE(current.waitFor<JoinedLobby>());
}

TEST(RoomServer, AConnectWithNoServerGivesUpAtItsLimitOnItsOwnClock) {
  // A port with nobody on it: bind and release one to find it.
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = 0;
  enet_initialize();
  ENetHost* probe = enet_host_create(&a, 1, 1, 0, 0);
  ASSERT_NE(probe, nullptr);
  ENetAddress bound{};
  enet_socket_get_address(probe->socket, &bound);
  enet_host_destroy(probe);
  enet_deinitialize();

  // The link's clock, stepped a tenth of a second at a time (the wall clock plays no part).
  double t = 1000.0;
  RoomConnection lonely;
  lonely.setClock(LinkClock([&t] { return t; }));
  lonely.open({"127.0.0.1", bound.port}, testsupport::kTestLabel);
  std::vector<ServerMessage> got;
  double gaveUpAfter = -1.0;
  for (int tenth = 0; tenth <= 100 && gaveUpAfter < 0.0; ++tenth) {
    t = 1000.0 + tenth / 10.0;
    lonely.poll(got);
    if (lonely.status() != RoomConnection::Status::Connecting) gaveUpAfter = tenth / 10.0;
  }
  EXPECT_EQ(lonely.status(), RoomConnection::Status::Failed);
  EXPECT_GE(gaveUpAfter, 4.0) << "a connect is given its time";
  EXPECT_LE(gaveUpAfter, 5.0) << "and fails within five seconds";
  EXPECT_EQ(lonely.reason(), "no answer from the server");
  EXPECT_TRUE(got.empty());
}

// Takes one room for two players through its life: created by a, filled by b, left by b, then
// closed by a. The third client, c, lists and tries to join at each stage.
TEST(RoomServer, RoomsAreCreatedListedJoinedAndRefusedWhenFullOrClosed) {
  RoomTestServer server;
  WireClient a, b, c;
  ASSERT_TRUE(a.connect(server.address()) && b.connect(server.address()) && c.connect(server.address()));

  c.conn.send(JoinRandom{});
  auto noRoom = c.waitFor<JoinFailed>();
  ASSERT_TRUE(noRoom);
  // The flag tells a failed random join from a failed join by name; the full room below answers
  // with false.
  EXPECT_TRUE(noRoom->random);

  a.conn.send(CreateRoom{"Friday race", 2});
  ASSERT_TRUE(a.waitFor<RoomCreated>());
  auto joined = a.waitFor<JoinedRoom>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->masterId, a.conn.actorId());
  EXPECT_EQ(joined->players, std::vector<std::uint16_t>{a.conn.actorId()});

  b.conn.send(CreateRoom{"Friday race", 2});
  EXPECT_TRUE(b.waitFor<JoinFailed>()) << "a second room of one name";

  c.conn.send(ListRooms{});
  // The filter passes over lists that are still empty and takes the first one with a room in it.
  auto list = c.waitFor<RoomList>(3.0, [](const RoomList& l) { return !l.rooms.empty(); });
  ASSERT_TRUE(list);
  // One player present out of two places.
  EXPECT_EQ(list->rooms, (std::vector<RoomInfo>{{"Friday race", 1, 2}}));

  b.conn.send(JoinRoom{"Friday race"});
  auto bJoined = b.waitFor<JoinedRoom>();
  ASSERT_TRUE(bJoined);
  EXPECT_EQ(bJoined->masterId, a.conn.actorId());
  EXPECT_EQ(bJoined->players.size(), 2u);
  auto changed = a.waitFor<PlayersChanged>();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->players.size(), 2u);

  c.conn.send(ListRooms{});
  list = c.waitFor<RoomList>(3.0, [](const RoomList& l) { return !l.rooms.empty() && l.rooms[0].players == 2; });
  ASSERT_TRUE(list) << "a full room is listed with its count";
  c.conn.send(JoinRoom{"Friday race"});
  auto full = c.waitFor<JoinFailed>();
  ASSERT_TRUE(full);
  EXPECT_FALSE(full->random);
  // The only room is full, so a random join has nowhere to go and fails as it did with no rooms at
  // all.
  c.conn.send(JoinRandom{});
  EXPECT_TRUE(c.waitFor<JoinFailed>());
  c.conn.send(JoinRoom{"No such room"});
  EXPECT_TRUE(c.waitFor<JoinFailed>());

  // b leaves; the master closes the room: it leaves the list and nobody joins it.
  b.conn.send(LeaveRoom{});
  EXPECT_TRUE(b.waitFor<LeftRoom>());
  EXPECT_TRUE(a.waitFor<PlayersChanged>(3.0, [](const PlayersChanged& p) { return p.players.size() == 1; }));
  a.conn.send(SetRoomOpen{false});
  // Messages from a and c travel on separate connections with no order between them. The pause
  // lets the server close the room before c asks for the list.
  a.settle(0.1);
  c.conn.send(ListRooms{});
  list = c.waitFor<RoomList>(3.0, [](const RoomList& l) { return l.rooms.empty(); });
  EXPECT_TRUE(list) << "a closed room is not listed";
  c.conn.send(JoinRoom{"Friday race"});
  EXPECT_TRUE(c.waitFor<JoinFailed>());
}

// Shows what the server keeps for a room: the level and the copies outlive the master that set
// them going, except for the copies the leaving player owned.
TEST(RoomServer, TheMasterHandsOverAndALateJoinerGetsTheLevelAndTheCopies) {
  RoomOfTwo room;
  ASSERT_TRUE(room.ready);
  const std::uint16_t m = room.master.conn.actorId(), g = room.guest.conn.actorId();
  room.master.conn.send(LoadLevel{"MultiplayerScene"});
  auto level = room.guest.waitFor<LevelLoaded>();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->scene, "MultiplayerScene");
  // The first view of the master's own range. The guest uses its own id in the same way, so the
  // two numbers cannot meet.
  room.master.conn.send(Instantiate{m * kViewsPerActor + 1, "the_cometMultiplayer", at(1)});
  room.guest.conn.send(Instantiate{g * kViewsPerActor + 1, "the_hound", at(2)});
  auto spawned = room.guest.waitFor<Spawned>();
  ASSERT_TRUE(spawned);
  EXPECT_EQ(spawned->owner, m);
  EXPECT_EQ(spawned->templateName, "the_cometMultiplayer");
  EXPECT_EQ(spawned->pose, at(1));
  // Waits until the guest's car has gone through the server; only then may the master leave, or
  // the late joiner might find no copy.
  ASSERT_TRUE(room.master.waitFor<Spawned>());

  // The master leaves: the guest becomes master and the master's car goes away.
  room.master.conn.close();
  auto gone = room.guest.waitFor<Despawned>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->viewId, m * kViewsPerActor + 1);
  auto handedOver = room.guest.waitFor<PlayersChanged>();
  ASSERT_TRUE(handedOver);
  EXPECT_EQ(handedOver->masterId, g);
  EXPECT_EQ(handedOver->players, std::vector<std::uint16_t>{g});

  // The room holds two, so the late client fits only because the master has gone.
  WireClient late;
  ASSERT_TRUE(late.connect(room.server.address()));
  late.conn.send(JoinRoom{"R"});
  auto joined = late.waitFor<JoinedRoom>();
  ASSERT_TRUE(joined);
  // The level comes inside JoinedRoom itself, while the copies follow as Spawned messages. The
  // master's car was removed, so the first copy to arrive is the guest's.
  EXPECT_EQ(joined->scene, "MultiplayerScene");
  EXPECT_EQ(joined->masterId, g);
  auto copy = late.waitFor<Spawned>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->owner, g);
  EXPECT_EQ(copy->templateName, "the_hound");
}

TEST(RoomServer, MessagesAndStatesReachTheOtherPlayerInTheSendersOrder) {
  RoomOfTwo room;
  ASSERT_TRUE(room.ready);
  const std::uint16_t g = room.guest.conn.actorId();
  const std::uint32_t car = g * kViewsPerActor + 1;
  room.guest.conn.send(Instantiate{car, "the_hound", at(0)});
  ASSERT_TRUE(room.master.waitFor<Spawned>());
  // Even numbers go to the car and odd ones to view 7, so M0, M1, M2 switch views each time. The
  // order must hold across views, not just within one.
  for (int i = 0; i < 40; ++i) room.guest.conn.send(SendRpc{i % 2 ? 7u : car, "M" + std::to_string(i)});
  room.guest.conn.send(SendState{car, 100, at(5), {1, 0, 0}});
  for (int i = 0; i < 40; ++i) {
    auto rpc = room.master.waitFor<RpcFrom>();
    ASSERT_TRUE(rpc) << i;
    EXPECT_EQ(rpc->name, "M" + std::to_string(i));
    EXPECT_EQ(rpc->sender, g);
  }
  auto state = room.master.waitFor<StateFrom>();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->viewId, car);
  EXPECT_EQ(state->pose, at(5));
  // Gives an echo time to arrive before the count, which would otherwise prove nothing.
  room.guest.settle(0.2);
  EXPECT_EQ(room.guest.count<RpcFrom>(), 0u) << "the sender has run its own handlers already";
}

TEST(RoomServer, MessagesSentJustBeforeAGoodbyeReachTheOtherPlayerBeforeTheLeave) {
  // The leaver's link loses its next datagram; its goodbye comes right after its last messages,
  // as when a player leaves the race 3 s after its finish report.
  RoomTestServer server;
  testsupport::LossyUdpProxy::Faults faults;
  faults.loss = 0.0;
  faults.delay = 0.02;
  faults.reorder = 0.0;
  testsupport::LossyUdpProxy relay(server.address().port, faults, 5);
  WireClient leaver, stayer;
  ASSERT_TRUE(leaver.connect({"127.0.0.1", relay.port()}) && stayer.connect(server.address()));
  leaver.conn.send(CreateRoom{"R", 2});
  ASSERT_TRUE(leaver.waitFor<JoinedRoom>());
  stayer.conn.send(JoinRoom{"R"});
  ASSERT_TRUE(stayer.waitFor<JoinedRoom>());
  ASSERT_TRUE(leaver.waitFor<PlayersChanged>());

  relay.loseNextToServer(1);
  leaver.conn.send(SendRpc{7, "FinishLevelMaster"});
  leaver.conn.send(SendRpc{7, "FinishLineReached"});
  leaver.conn.close();
  EXPECT_EQ(leaver.conn.status(), RoomConnection::Status::Closed) << "closed for the game at once";
  auto alone = [&] {
    for (const auto& m : stayer.got)
      if (const auto* p = std::get_if<PlayersChanged>(&m); p && p->players.size() == 1) return true;
    return false;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (!(alone() && !leaver.conn.closing()) && std::chrono::steady_clock::now() < end) {
    leaver.pump();
    stayer.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GT(relay.lost(), 0u);
  ASSERT_TRUE(alone()) << "the leave reaches the other player";
  EXPECT_FALSE(leaver.conn.closing()) << "the server took the goodbye";
  std::vector<std::string> heard;
  for (const auto& m : stayer.got) {
    if (const auto* rpc = std::get_if<RpcFrom>(&m)) heard.push_back(rpc->name);
    if (const auto* p = std::get_if<PlayersChanged>(&m); p && p->players.size() == 1) heard.push_back("left");
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"FinishLevelMaster", "FinishLineReached", "left"}));
}

TEST(RoomServer, ViewsOfOthersAndRulesOfTheMasterCannotBeBorrowed) {
  RoomOfTwo room;
  ASSERT_TRUE(room.ready);
  const std::uint16_t m = room.master.conn.actorId();
  room.master.conn.send(Instantiate{m * kViewsPerActor + 1, "the_comet", at(0)});
  ASSERT_TRUE(room.guest.waitFor<Spawned>());
  const std::uint32_t mastersCar = m * kViewsPerActor + 1;
  room.guest.conn.send(Instantiate{m * kViewsPerActor + 2, "fake", at(0)});
  room.guest.conn.send(Instantiate{5, "scene_view", at(0)});
  room.guest.conn.send(SendRpc{mastersCar, "FinishLevelMaster"});
  room.guest.conn.send(SendState{mastersCar, 1, at(9), {}});
  room.guest.conn.send(Destroy{mastersCar});
  room.guest.conn.send(LoadLevel{"MainMenu"});
  room.guest.conn.send(SetRoomOpen{false});
  // A message every player may send, passed on behind whatever of the above was passed on.
  room.guest.conn.send(SendRpc{7, "After"});
  ASSERT_TRUE(room.master.waitFor<RpcFrom>(30.0, [](const RpcFrom& r) { return r.name == "After"; }));
  EXPECT_EQ(room.master.count<Spawned>(), 0u);
  EXPECT_EQ(room.master.count<Despawned>(), 0u);
  EXPECT_EQ(room.master.count<RpcFrom>(), 1u) << "the one allowed";
  EXPECT_EQ(room.master.count<StateFrom>(), 0u);
  EXPECT_EQ(room.master.count<LevelLoaded>(), 0u);
  room.guest.settle(0.1);
  EXPECT_EQ(room.guest.count<Despawned>(), 0u);
}

TEST(RoomServer, PerClientLimitsOnRoomsAndCopies) {
  rooms::ServerOptions o = RoomTestServer::defaults();
  o.maxRoomsCreated = 2;
  o.maxViewsOwned = 2;
  RoomTestServer server(o);
  WireClient a, b;
  ASSERT_TRUE(a.connect(server.address()) && b.connect(server.address()));
  for (int i = 0; i < 3; ++i) {
    a.conn.send(CreateRoom{"R" + std::to_string(i), 2});
    if (i < 2) {
      ASSERT_TRUE(a.waitFor<JoinedRoom>()) << i;
      a.conn.send(LeaveRoom{});
      ASSERT_TRUE(a.waitFor<JoinedLobby>(3.0)) << i;
    }
  }
  auto refused = a.waitFor<JoinFailed>();
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->reason.find("too many"), std::string::npos);

  b.conn.send(CreateRoom{"B", 2});
  ASSERT_TRUE(b.waitFor<JoinedRoom>());
  a.conn.send(JoinRoom{"B"});
  ASSERT_TRUE(a.waitFor<JoinedRoom>());
  const std::uint16_t id = a.conn.actorId();
  for (std::uint32_t v = 1; v <= 3; ++v) a.conn.send(Instantiate{id * kViewsPerActor + v, "car", at(0)});
  a.conn.send(SendRpc{7, "After"});  // passed on behind whatever of the copies was passed on
  ASSERT_TRUE(b.waitFor<RpcFrom>(30.0));
  EXPECT_EQ(b.count<Spawned>(), 2u) << "the third copy is over the limit";
}

namespace {

// A room server served on the test's own thread, on a clock the test steps, with clients that
// are serviced only when the test says so: the server's time limits are checked on its own
// clock, however slowly the machine runs the test.
class SteppedRoom {
 public:
  explicit SteppedRoom(rooms::ServerOptions o = RoomTestServer::defaults()) : server_(withClock(std::move(o), t_)) {
    started_ = server_.start();
  }
  ~SteppedRoom() {
    for (ENetHost* h : raw_) {
      enet_host_destroy(h);
      enet_deinitialize();
    }
  }
  SteppedRoom(const SteppedRoom&) = delete;
  SteppedRoom& operator=(const SteppedRoom&) = delete;

  bool started() const { return started_; }
  rooms::RoomServer& server() { return server_; }
  ServerAddress address() const { return {"127.0.0.1", server_.port()}; }
  // The server's clock, seconds.
  double& clock() { return t_; }

  // Clients the room serves from now on, once they are connected and welcomed.
  bool connect(std::initializer_list<WireClient*> added) {
    for (WireClient* c : added) {
      clients.push_back(c);
      c->conn.open(address(), testsupport::kTestLabel);
    }
    return serveUntil([added] {
      return std::all_of(added.begin(), added.end(),
                         [](WireClient* c) { return c->conn.status() == RoomConnection::Status::Connected; });
    });
  }
  // A raw ENet host connected to the server; serviced while it is in `answering`.
  ENetPeer* connectRaw() {
    enet_initialize();
    ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    raw_.push_back(host);
    answering.push_back(host);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = server_.port();
    ENetPeer* peer = enet_host_connect(host, &a, kChannelCount, 0);
    serveUntil([&] { return peer->state == ENET_PEER_STATE_CONNECTED; });
    return peer;
  }
  // One round: the server, then every client that still answers.
  void serve() {
    server_.serviceOnce(0);
    for (WireClient* c : clients) c->pump();
    ENetEvent e;
    for (ENetHost* h : answering)
      while (serviceRaw(h, e, 0) > 0) {
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Rounds until done(); false after many more than any run needs (a hang guard, not a limit).
  bool serveUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 20000; ++round) {
      if (done()) return true;
      serve();
    }
    return done();
  }
  // Rounds with the server's clock standing still, for at least `wallSeconds` on the wall clock:
  // long enough for the link's own checks on an idle peer (twice a second) to be answered.
  void serveWhileTheClockStands(double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    for (int round = 0; round < 20 || std::chrono::steady_clock::now() < end; ++round) serve();
  }

  std::vector<WireClient*> clients;
  std::vector<ENetHost*> answering;

 private:
  static rooms::ServerOptions withClock(rooms::ServerOptions o, double& t) {
    o.clock = LinkClock([&t] { return t; });
    return o;
  }

  double t_ = 0.0;
  rooms::RoomServer server_;
  bool started_ = false;
  std::vector<ENetHost*> raw_;
};

}  // namespace

TEST(RoomServer, APlayerThatStopsAnsweringLeavesItsRoomAfterFiveSilentSecondsAndAnIdleOneStays) {
  engine::Log::setup({}, false);
  engine::Log::clear();
  SteppedRoom room;
  ASSERT_TRUE(room.started());
  // The master talks; the idle one sits in the lobby and only answers the link's own checks; the
  // vanishing one joins the master's room and then is never serviced again.
  WireClient master, idle;
  ASSERT_TRUE(room.connect({&master, &idle}));
  master.conn.send(CreateRoom{"R", 2});
  ENetPeer* vanishing = room.connectRaw();
  SequenceCounter out;
  auto sendRaw = [&](const ClientMessage& m) {
    const auto bytes = WireCodec::encode(m, out.peek(Channel::Reliable));
    out.next(Channel::Reliable);
    enet_peer_send(vanishing, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  auto playersInRoom = [&]() -> std::size_t {
    std::size_t n = 0;
    for (const auto& m : master.got)
      if (const auto* p = std::get_if<PlayersChanged>(&m)) n = p->players.size();
    return n;
  };
  ASSERT_TRUE(room.serveUntil([&] { return master.count<JoinedRoom>() == 1; }));
  sendRaw(Hello{testsupport::kTestLabel});
  sendRaw(JoinRoom{"R"});
  ASSERT_TRUE(room.serveUntil([&] { return playersInRoom() == 2; }));

  // Gone quiet: what it acknowledged last is taken in at the clock's next tenth.
  room.answering.clear();
  room.serveWhileTheClockStands(0.0);
  const double quietFrom = room.clock() += 0.1;
  room.serve();
  auto stepTo = [&](double since) {
    room.clock() = quietFrom + since;
    master.conn.send(Ping{1});  // the master keeps talking
    room.serve();
  };
  for (int tenth = 1; tenth <= 45; ++tenth) stepTo(tenth / 10.0);
  // The clock stands while the link checks on its peers; only the idle one answers.
  room.serveWhileTheClockStands(1.0);
  for (int tenth = 46; tenth <= 49; ++tenth) stepTo(tenth / 10.0);
  room.serveWhileTheClockStands(0.0);
  EXPECT_EQ(playersInRoom(), 2u) << "still in after 4.9 s of silence";
  EXPECT_EQ(room.server().clientCount(), 3u);

  stepTo(5.1);
  room.serveWhileTheClockStands(0.0);
  EXPECT_EQ(playersInRoom(), 1u) << "out after 5.1 s of silence, and its room heard of it at once";
  EXPECT_EQ(room.server().clientCount(), 2u);
  EXPECT_EQ(idle.conn.status(), RoomConnection::Status::Connected) << "an idle player that answers stays";
  EXPECT_EQ(master.conn.status(), RoomConnection::Status::Connected);
  EXPECT_TRUE(engine::Log::contains("stopped answering: nothing heard for 5 s")) << "the server's own check let it go";
}

TEST(RoomServer, AFloodPassesItsBurstThenTheFlooderIsLetGoWithTheCauseAndNothingIsMissing) {
  SteppedRoom room;
  ASSERT_TRUE(room.started());
  WireClient flooder, other;
  ASSERT_TRUE(room.connect({&flooder, &other}));
  other.conn.send(CreateRoom{"B", 2});
  ASSERT_TRUE(room.serveUntil([&] { return other.count<JoinedRoom>() == 1; }));
  flooder.conn.send(JoinRoom{"B"});
  ASSERT_TRUE(room.serveUntil([&] { return flooder.count<JoinedRoom>() == 1 && other.count<PlayersChanged>() == 1; }));
  // Two seconds on (well inside the limit for silence) the flooder's budget is whole again; then
  // the clock stands, so exactly the burst passes, however fast the messages come.
  room.clock() += 2.0;
  room.serveWhileTheClockStands(0.0);
  for (int i = 0; i < 1000; ++i) flooder.conn.send(SendRpc{7, "F" + std::to_string(i)});
  ASSERT_TRUE(room.serveUntil([&] { return flooder.conn.status() == RoomConnection::Status::Closed; }));
  EXPECT_NE(flooder.conn.reason().find("too many messages"), std::string::npos) << flooder.conn.reason();
  auto alone = [&] {
    for (const auto& m : other.got)
      if (const auto* p = std::get_if<PlayersChanged>(&m); p && p->players.size() == 1) return true;
    return false;
  };
  ASSERT_TRUE(room.serveUntil(alone)) << "the flooder left the room";
  // What the other player got has no hole in it: a reliable message is never dropped on its own.
  std::vector<std::string> got;
  for (const auto& m : other.got)
    if (const auto* rpc = std::get_if<RpcFrom>(&m)) got.push_back(rpc->name);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(rooms::ServerOptions{}.reliableBurst));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "F" + std::to_string(i));
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// A client that speaks ENet but not necessarily our protocol: it sends whatever bytes it is given,
// and numbers its well-formed messages the way the server expects unless told otherwise.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port) {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, kChannelCount, 0);
    ENetEvent e;
    connected_ = enet_host_service(host_, &e, 2000) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
  }
  ~RawClient() {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
  bool connected() const { return connected_; }
  void bytes(const Bytes& b, std::uint8_t channel = 0) {
    enet_peer_send(peer_, channel, enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  // A well-formed message with the next number of its channel (which the server then expects
  // to have seen, whether or not the message keeps the rules).
  void next(const ClientMessage& m) {
    const Channel c = channelOf(WireCodec::typeOf(m));
    bytes(encoded(m), static_cast<std::uint8_t>(c));
    out_.next(c);
  }
  // The bytes `next` would send, for spoiling.
  Bytes encoded(const ClientMessage& m) const {
    return WireCodec::encode(m, out_.peek(channelOf(WireCodec::typeOf(m))));
  }
  void service(int rounds, std::uint32_t ms) {
    ENetEvent e;
    for (int i = 0; i < rounds; ++i) serviceRaw(host_, e, ms);
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  SequenceCounter out_;
};

// Writes `value` over the 4 bytes at `at`.
Bytes patched32(Bytes b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return b;
}

}  // namespace

TEST(RoomServer, BadBytesFromARawClientNeverReachTheOtherPlayerAndTheServerGoesOn) {
  RoomTestServer server;
  WireClient observer;
  ASSERT_TRUE(observer.connect(server.address()));
  observer.conn.send(CreateRoom{"R", 2});
  ASSERT_TRUE(observer.waitFor<JoinedRoom>());
  const std::uint32_t observersCar = observer.conn.actorId() * kViewsPerActor + 1;
  observer.conn.send(Instantiate{observersCar, "car", at(0)});

  RawClient raw(server.address().port);
  ASSERT_TRUE(raw.connected());
  const std::uint32_t sceneView = 7;            // the room's own view, which every player may message through
  raw.next(SendRpc{sceneView, "BeforeHello"});  // out of order: no hello yet
  raw.next(Hello{testsupport::kTestLabel});
  raw.next(JoinRoom{"R"});
  ASSERT_TRUE(observer.waitFor<PlayersChanged>());
  observer.settle(0.2);
  const std::size_t before = observer.got.size();

  // Each is refused for one fault; the offsets are those of the header (6 bytes), the view id and
  // the first name's length byte.
  const Bytes rpc = raw.encoded(SendRpc{sceneView, "Spoilt"});
  Bytes truncated = rpc;
  truncated.resize(truncated.size() - 3);
  Bytes oversized = rpc;
  oversized.resize(8000, 'x');
  Bytes trailing = rpc;
  trailing.push_back(0);
  Bytes wrongVersion = rpc;
  wrongVersion[0] = kWireVersion + 1;
  Bytes unknownType = rpc;
  unknownType[1] = 99;
  Bytes badCharacter = rpc;
  badCharacter[11] = '!';
  Bytes longName = rpc;
  longName[10] = 200;
  const Bytes viewOutOfRange = patched32(rpc, 6, kMaxViewId + 1);
  Bytes nanPosition = raw.encoded(Instantiate{sceneView, "car", at(0)});
  nanPosition = patched32(nanPosition, 11 + 3, 0x7fc00000u);  // "car", then position x
  const std::vector<Bytes> malformed = {truncated,
                                        oversized,
                                        trailing,
                                        wrongVersion,
                                        unknownType,
                                        badCharacter,
                                        longName,
                                        viewOutOfRange,
                                        nanPosition,
                                        Bytes{},
                                        Bytes{0xde, 0xad, 0xbe, 0xef}};
  for (const Bytes& b : malformed) raw.bytes(b);
  // Well-formed but out of order, or on the wrong channel.
  raw.bytes(WireCodec::encode(SendRpc{sceneView, "Skipped"}, 50));  // a gap in the numbers
  raw.bytes(WireCodec::encode(SendRpc{sceneView, "Repeated"}, 2));  // an old number
  raw.bytes(raw.encoded(SendRpc{sceneView, "WrongChannel"}), 1);
  raw.bytes(WireCodec::encode(SendState{observersCar, 1, Pose{}, {}}, 1), 0);
  // Well-formed and in order, but against the rules: another's view, the master's calls, a second hello.
  raw.next(SendRpc{observersCar, "Borrowed"});
  raw.next(SendState{observersCar, 1, at(5), {}});
  raw.next(Destroy{observersCar});
  raw.next(Instantiate{observersCar + 1, "car", at(1)});
  raw.next(LoadLevel{"Elsewhere"});
  raw.next(SetRoomOpen{false});
  raw.next(Hello{testsupport::kTestLabel});
  raw.next(CreateRoom{"Second", 2});
  // A flood of every kind of bad message (but the oversized one), far over any rate.
  for (int i = 0; i < 4000; ++i) {
    const Bytes& b = malformed[static_cast<std::size_t>(i) % malformed.size()];
    if (b.size() <= kMaxMessageSize) raw.bytes(b);
    if (i % 200 == 0) raw.service(1, 1);
  }
  raw.service(100, 5);
  observer.settle(1.0);

  // Nothing of it reached the honest player...
  for (std::size_t i = before; i < observer.got.size(); ++i)
    ADD_FAILURE() << "the observer got message type " << int(WireCodec::typeOf(observer.got[i]));
  EXPECT_EQ(observer.conn.droppedCount(), 0u);
  // ...and the raw client's link and the room still work: a well-formed message passes, once.
  raw.next(SendRpc{sceneView, "Honest"});
  raw.service(20, 5);
  auto honest = observer.waitFor<RpcFrom>();
  ASSERT_TRUE(honest);
  EXPECT_EQ(honest->name, "Honest");
  observer.settle(0.3);
  EXPECT_EQ(observer.got.size(), before + 1);

  // The server still serves newcomers.
  WireClient later;
  ASSERT_TRUE(later.connect(server.address()));
  later.conn.send(Ping{77});
  auto pong = later.waitFor<Pong>();
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->stamp, 77u);
}

TEST(RoomServer, APeerThatNeverSaysHelloIsLetGoAtItsDeadlineAndOneThatDidStays) {
  engine::Log::setup({}, false);
  engine::Log::clear();
  rooms::ServerOptions o = RoomTestServer::defaults();
  o.helloSeconds = 2.0;  // well inside the limit for silence, which must not be what decides here
  SteppedRoom room(o);
  ASSERT_TRUE(room.started());
  WireClient talker;
  ASSERT_TRUE(room.connect({&talker}));
  ENetPeer* mute = room.connectRaw();  // answers the link, says nothing
  ASSERT_TRUE(room.serveUntil([&] { return room.server().clientCount() == 2; }));

  const double from = room.clock();
  for (int tenth = 1; tenth <= 19; ++tenth) {
    room.clock() = from + tenth / 10.0;
    room.serveWhileTheClockStands(0.0);
  }
  EXPECT_EQ(room.server().clientCount(), 2u) << "no hello after 1.9 s is not yet too late";
  EXPECT_EQ(mute->state, ENET_PEER_STATE_CONNECTED);

  room.clock() = from + 2.1;
  EXPECT_TRUE(room.serveUntil([&] { return mute->state == ENET_PEER_STATE_DISCONNECTED; }));
  EXPECT_TRUE(room.serveUntil([&] { return room.server().clientCount() == 1; }));
  EXPECT_TRUE(engine::Log::contains("said no hello in 2 s"));
  EXPECT_EQ(talker.conn.status(), RoomConnection::Status::Connected) << "one that said hello stays";
}

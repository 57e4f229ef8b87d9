// The network client against a real room server on loopback: rooms, level sync, copies, messages, faults.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"
#include "engine/platform/NetworkView.h"
#include "support/LossyUdpProxy.h"
#include "support/RoomTestServer.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Every message a world's probes handled, in order, as "object:message".
struct ProbeLog {
  // Each world has a log of its own, registered as a service by Player, so what a's probes handle
  // stays out of b's lines and the two logs can be compared whole.
  std::vector<std::string> lines;
  // Matches the full line, object name included: "Manager:FinishLineReached" does not count a line
  // that starts with "ProbeCar:".
  std::size_t count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

// Stands in for the race controller and the car script: logs what it is sent; the manager of
// the master answers the guest's hello with the start, once, as the race controller does.
class RaceProbe : public Component {
 public:
  // Set by the guest's hello and cleared by ClearConnected. While it is set, update() on the
  // master's manager may answer, so this flag is what limits the start to one.
  bool clientConnected = false;
  // The object's name comes first because the manager and the car carry the same probe, and a test
  // must tell which of them got the message. The log service is used without a null check, so it
  // has to be registered before a message is handled.
  void log(const std::string& m) { world().service<ProbeLog>()->lines.push_back(gameObject().name() + ":" + m); }
  // Only notes the hello. The answer is sent from update(), not from inside the handler.
  void ClientIsConnecting() {
    log("ClientIsConnecting");
    clientConnected = true;
  }
  void ShowingStartingNus() { log("ShowingStartingNus"); }
  void ClearConnected() {
    log("ClearConnected");
    clientConnected = false;
  }
  void FinishLevelMaster() { log("FinishLevelMaster"); }
  void FinishLevelClient() { log("FinishLevelClient"); }
  void FinishLineReached() { log("FinishLineReached"); }
  // How this client sees the room when the message is handled.
  void RoleCheck() {
    // The role and the count are read when the message is handled, not when it was sent, so the
    // line shows whether a room change was applied before or after the message, as in "RoleCheck
    // as guest of 2".
    const NetworkClient* net = world().service<NetworkClient>();
    log(std::string("RoleCheck as ") + (net->isMasterClient() ? "master" : "guest") + " of " +
        std::to_string(net->playerCount()));
  }
  // The guest's own probe also gets clientConnected set when it sends the hello, but its manager
  // view is not its own and it is not the master, so it stays silent and waits for the master's
  // two messages.
  void update() override {
    NetworkView* view = gameObject().getComponent<NetworkView>();
    NetworkClient* net = world().service<NetworkClient>();
    // The view is tested for null first, since the next test reads its viewID. Seven is the ID
    // that Race.json gives the manager, so the probe on a car does not answer.
    if (!view || view->viewID != 7 || !clientConnected || !view->isMine() || !net->isMasterClient()) return;
    net->rpc(*view, "ShowingStartingNus");
    // The sender's handler runs inside rpc(), so the master's flag is already false when its next
    // update() comes and the start is not sent again. Sent after the start, it reaches the guest
    // after the start too.
    net->rpc(*view, "ClearConnected");
  }
};

// Must run before a Player is made, because the Player's constructor loads "Lobby" from this
// folder.
void writeContent(const testing_support::TempDir& dir) {
  dir.write("scenes/Lobby.json", R"({"scene": "Lobby", "objects": []})");
  // The view ID is written in the scene, so both worlds have a manager view with the same ID once
  // they have loaded "Race", and a message sent on one manager is handled by the other.
  dir.write("scenes/Race.json", R"({"scene": "Race", "objects": [
    {"name": "Manager", "components": [{"type": "NetworkView", "fields": {"viewID": 7}}, {"type": "RaceProbe"}]}]})");
  dir.write("templates/multiplayer/probe_car.json",
            R"({"object": {"name": "ProbeCar", "components": [{"type": "RaceProbe"}]}})");
}

// One game with its own world and client. Several of them live in one process and meet only
// through the server.
struct Player {
  World world;
  std::shared_ptr<NetworkClient> net;
  // Names of the callbacks in the order they fired. The cause that some of them pass is dropped
  // here, so a test that needs its text subscribes a second time for itself.
  std::vector<std::string> heard;
  Player(const std::filesystem::path& content, net::ServerAddress server, net::LinkClock clock = {})
      : world(WorldConfig{content, 1}) {
    // Types and ops are registered before a scene is loaded, since Race.json names its components
    // by these type names. The op names are the strings that the tests pass to rpc().
    registerEngineTypes(world.registry());
    world.registry()
        .add<RaceProbe>("RaceProbe")
        .op("ClientIsConnecting", &RaceProbe::ClientIsConnecting)
        .op("ShowingStartingNus", &RaceProbe::ShowingStartingNus)
        .op("ClearConnected", &RaceProbe::ClearConnected)
        .op("FinishLevelMaster", &RaceProbe::FinishLevelMaster)
        .op("FinishLevelClient", &RaceProbe::FinishLevelClient)
        .op("FinishLineReached", &RaceProbe::FinishLineReached)
        .op("RoleCheck", &RaceProbe::RoleCheck);
    world.setService(std::make_shared<ProbeLog>());
    NetworkClient::Settings s;
    s.server = server;
    s.label = testsupport::kTestLabel;
    s.clock = std::move(clock);
    net = std::make_shared<NetworkClient>(world, s);
    world.setService(net);
    // The world gets a plain pointer here, which is why the destructor takes the system out again.
    world.addSystem(net.get());
    world.loadSceneNow("Lobby");
    // The constructor does not connect. These subscriptions are in place before a test calls
    // connectUsingSettings(), so even the first callback is recorded.
    net->joinedLobby.subscribe([this] { heard.push_back("joinedLobby"); });
    net->createdRoom.subscribe([this] { heard.push_back("createdRoom"); });
    net->joinedRoom.subscribe([this] { heard.push_back("joinedRoom"); });
    net->joinRoomFailed.subscribe([this](const std::string&) { heard.push_back("joinRoomFailed"); });
    net->joinRandomFailed.subscribe([this](const std::string&) { heard.push_back("joinRandomFailed"); });
    net->connectionFailed.subscribe([this](const std::string&) { heard.push_back("connectionFailed"); });
    net->disconnected.subscribe([this](const std::string&) { heard.push_back("disconnected"); });
  }
  ~Player() { world.removeSystem(net.get()); }
  // Entries are not cleared, so this stays true once the callback has fired. It cannot tell a
  // second firing from the first.
  bool heardOf(const std::string& what) const { return std::count(heard.begin(), heard.end(), what) > 0; }
  ProbeLog& log() { return *world.service<ProbeLog>(); }
  std::string scene() const { return world.activeScene() ? world.activeScene()->name() : ""; }
  // Null until the active world holds the "Race" scene, so the tests dereference it only after
  // waiting for that scene.
  NetworkView* manager() {
    GameObject* m = world.find("Manager");
    return m ? m->getComponent<NetworkView>() : nullptr;
  }
};

// Frames of all players at about 60 a second of wall time, until done() or the time is up.
bool runUntil(std::initializer_list<Player*> players, const std::function<bool()>& done, double seconds,
              const std::function<void()>& everyFrame = nullptr) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the time. One that holds on entry succeeds without a single
  // frame, and one met by the last frame still counts even if the time ran out during it.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // Only the players in the list get frames. Leaving one out makes its game stand still while
    // the server and the others go on.
    for (Player* p : players) p->world.frame(1.0 / 60.0);
    // Runs after the frames of all listed players, so what it changes is seen by their next frame.
    if (everyFrame) everyFrame();
    // The world's step is fixed, but the server and the sockets work in real time, so the loop has
    // to let that time pass as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return true;
}

// Both connect, a creates room "R", b joins it, a loads "Race" for both; each step within `seconds`.
bool inRaceTogether(Player& a, Player& b, double seconds) {
  // The limit holds for each of the four waits, not for their sum: with 10 seconds the whole may
  // take up to 40. The first step that runs out of time ends it with false.
  a.net->connectUsingSettings();
  b.net->connectUsingSettings();
  if (!runUntil(
          {&a, &b}, [&] { return a.net->isConnected() && b.net->isConnected(); }, seconds))
    return false;
  // The guest asks for the room only after the master is in it, otherwise there might be no "R" to
  // join yet.
  a.net->createRoom("R", 2);
  if (!runUntil(
          {&a, &b}, [&] { return a.net->inRoom(); }, seconds))
    return false;
  b.net->joinRoom("R");
  // Waits for both views of the join. The master has to count two players as well, so that its
  // level load happens with the guest already in the room.
  if (!runUntil(
          {&a, &b}, [&] { return b.net->inRoom() && a.net->playerCount() == 2; }, seconds))
    return false;
  // Only the master loads. The guest's scene must change through the level sync.
  a.net->loadLevel("Race");
  return runUntil(
      {&a, &b}, [&] { return a.scene() == "Race" && b.scene() == "Race"; }, seconds);
}

}  // namespace

TEST(NetworkClient, LobbyRoomsAndTheirCallbacks) {
  testsupport::RoomTestServer server;
  testing_support::TempDir content;
  writeContent(content);
  Player a(content.path(), server.address()), b(content.path(), server.address()), c(content.path(), server.address());
  for (Player* p : {&a, &b, &c}) p->net->connectUsingSettings();
  ASSERT_TRUE(runUntil(
      {&a, &b, &c}, [&] { return a.net->isConnected() && b.net->isConnected() && c.net->isConnected(); }, 5));
  EXPECT_TRUE(a.heardOf("joinedLobby"));

  // No room exists yet, so a random join has nothing to pick. The client must report that and be
  // back in the lobby, ready for another try.
  c.net->joinRandomRoom();
  ASSERT_TRUE(runUntil(
      {&c}, [&] { return c.heardOf("joinRandomFailed"); }, 3));
  EXPECT_EQ(c.net->state(), NetworkClient::State::InLobby);

  a.net->createRoom("Friday race", 2);
  ASSERT_TRUE(runUntil(
      {&a}, [&] { return a.heardOf("joinedRoom"); }, 3));
  // Checked without a further wait: when joinedRoom has fired, createdRoom must have fired too.
  EXPECT_TRUE(a.heardOf("createdRoom"));
  EXPECT_TRUE(a.net->isMasterClient());
  EXPECT_EQ(a.net->playerCount(), 1);

  c.net->refreshRoomList();
  ASSERT_TRUE(runUntil(
      {&c}, [&] { return !c.net->roomList().empty(); }, 3));
  EXPECT_EQ(c.net->roomList()[0].name, "Friday race");
  EXPECT_EQ(c.net->roomList()[0].players, 1);
  EXPECT_EQ(c.net->roomList()[0].maxPlayers, 2);

  // The room takes two players, so this join fills it and the one that c tries next must be turned
  // down.
  b.net->joinRoom("Friday race");
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return b.heardOf("joinedRoom") && a.net->playerCount() == 2; }, 3));
  EXPECT_FALSE(b.net->isMasterClient());
  c.net->joinRoom("Friday race");
  ASSERT_TRUE(runUntil(
      {&c}, [&] { return c.heardOf("joinRoomFailed"); }, 3))
      << "the room is full";

  // Level sync: the master's load reaches the guest; copies both ways; only the owner's is mine.
  a.net->loadLevel("Race");
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return a.scene() == "Race" && b.scene() == "Race"; }, 3));
  GameObject* mine = a.net->instantiate("probe_car", {1, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->getComponent<NetworkView>()->isMine());
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return b.world.find("ProbeCar") != nullptr; }, 3));
  EXPECT_FALSE(b.world.find("ProbeCar")->getComponent<NetworkView>()->isMine());
  EXPECT_TRUE(a.manager()->isMine()) << "the scene's view is the master's";
  EXPECT_FALSE(b.manager()->isMine());

  // The sender runs its handler at once; the other gets it in order.
  b.net->rpc(*b.manager(), "FinishLevelClient");
  b.net->rpc(*b.manager(), "FinishLineReached");
  // No frame has run since the two calls, so these lines can only come from handlers run inside
  // rpc().
  EXPECT_EQ(b.log().lines, (std::vector<std::string>{"Manager:FinishLevelClient", "Manager:FinishLineReached"}));
  // Waiting for the second message is enough: messages keep their order, so the first must be
  // there as well, and the logs can then be compared whole.
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return a.log().count("Manager:FinishLineReached") == 1; }, 3));
  EXPECT_EQ(a.log().lines, b.log().lines);

  // The master leaves: the guest is alone and master, and the master's car is gone there.
  a.net->disconnect();
  ASSERT_TRUE(runUntil(
      {&b}, [&] { return b.net->playerCount() == 1; }, 3));
  EXPECT_TRUE(b.net->isMasterClient());
  ASSERT_TRUE(runUntil(
      {&b}, [&] { return b.world.find("ProbeCar") == nullptr; }, 1));
  EXPECT_FALSE(a.heardOf("disconnected")) << "a disconnect asked for is no failure";
}

TEST(NetworkClient, ALeaveAndAHandOverNeverOvertakeTheMessagesSentBeforeThem) {
  testsupport::RoomTestServer server;
  testing_support::TempDir content;
  writeContent(content);
  Player a(content.path(), server.address()), b(content.path(), server.address());
  ASSERT_TRUE(inRaceTogether(a, b, 3));

  // The master's last message and its leaving reach the guest together, as after a stall on a
  // lossy link: the guest handles the message as the guest of two, then sees the room change.
  a.net->rpc(*a.manager(), "RoleCheck");
  // No frame runs between the message and the leave, so the client has both on its hands at once
  // and must not let the leave go first.
  a.net->disconnect();
  // The condition is never true, so this runs its full second and its false result is expected and
  // ignored.
  runUntil(
      {&a}, [] { return false; }, 1.0);  // the guest stands still meanwhile
  ASSERT_TRUE(runUntil(
      {&b}, [&] { return b.net->playerCount() == 1; }, 5));
  EXPECT_EQ(a.log().lines, std::vector<std::string>{"Manager:RoleCheck as master of 2"});
  // Had the room change been applied first, this line would read "master of 1".
  EXPECT_EQ(b.log().lines, std::vector<std::string>{"Manager:RoleCheck as guest of 2"});
  EXPECT_TRUE(b.net->isMasterClient()) << "and then it is the master";
}

TEST(NetworkClient, NoServerMeansAConnectionFailureWithinFiveSecondsOfItsOwnClock) {
  testing_support::TempDir content;
  writeContent(content);
  std::uint16_t port = 0;
  {
    testsupport::RoomTestServer gone;  // a port that was free a moment ago
    // The server goes at the end of this block, so the client is then pointed at a port where this
    // test no longer has anything listening.
    port = gone.address().port;
  }
  // The client's clock goes a tenth of a second each frame, however long the frame takes here.
  double t = 0.0;
  Player p(content.path(), {"127.0.0.1", port}, net::LinkClock([&t] { return t; }));
  std::string cause;
  p.net->connectionFailed.subscribe([&](const std::string& why) { cause = why; });
  p.net->connectUsingSettings();
  double failedAfter = -1.0;
  // The time is worked out from a whole number of tenths instead of adding 0.1 again and again, so
  // frame 50 gives exactly 5.0 and the upper bound is not missed through rounding. The loop gives
  // up after 10.0 seconds of client time, and failedAfter then stays at -1 and fails the lower
  // bound.
  for (int tenth = 1; tenth <= 100 && failedAfter < 0.0; ++tenth) {
    t = tenth / 10.0;
    p.world.frame(1.0 / 60.0);
    if (p.heardOf("connectionFailed")) failedAfter = t;
  }
  EXPECT_GE(failedAfter, 4.0) << "a connect is given its time";
  EXPECT_LE(failedAfter, 5.0) << "and fails within five seconds";
  EXPECT_EQ(cause, "no answer from the server");
  EXPECT_EQ(p.net->state(), NetworkClient::State::Disconnected);
  EXPECT_FALSE(p.heardOf("disconnected")) << "a connect that failed is no disconnect";
}

TEST(NetworkClient, AServerThatStopsIsADisconnectWithACause) {
  testing_support::TempDir content;
  writeContent(content);
  // Held by pointer so that the server can be destroyed while the client is still connected and
  // running.
  auto server = std::make_unique<testsupport::RoomTestServer>();
  Player p(content.path(), server->address());
  std::string cause;
  p.net->disconnected.subscribe([&](const std::string& why) { cause = why; });
  p.net->connectUsingSettings();
  ASSERT_TRUE(runUntil(
      {&p}, [&] { return p.net->isConnected(); }, 5));
  server.reset();
  ASSERT_TRUE(runUntil(
      {&p}, [&] { return p.heardOf("disconnected"); }, 7));
  EXPECT_FALSE(cause.empty());
}

TEST(NetworkClient, ThroughLossDelayAndReorderingTheRaceStartsOnceAndBothAgreeOnTheWinner) {
  testsupport::RoomTestServer server;
  testing_support::TempDir content;
  writeContent(content);
  testsupport::LossyUdpProxy::Faults faults;  // 20% loss, 100 ms, 4% reordered
  // Each player has a proxy of its own, so a message from one to the other crosses two faulty
  // links.
  testsupport::LossyUdpProxy shimA(server.address().port, faults, 11), shimB(server.address().port, faults, 12);
  Player a(content.path(), {"127.0.0.1", shimA.port()}), b(content.path(), {"127.0.0.1", shimB.port()});
  ASSERT_TRUE(inRaceTogether(a, b, 10));

  // The guest owns the car, so the master's world holds the copy whose movement is measured.
  GameObject* guestCar = b.net->instantiate("probe_car", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(guestCar, nullptr);
  b.net->rpc(*b.manager(), "ClientIsConnecting");
  // The guest drives on at 10 m/s; the master's copy must follow without stepping back.
  std::vector<float> seen;
  double x = 0.0;
  auto drive = [&] {
    // A sixtieth of ten metres, about 0.167 m a frame, so 120 frames cover some 20 m.
    x += 10.0 / 60.0;
    guestCar->transform().setPosition({static_cast<float>(x), 0, 0});
    // Nothing is recorded until the copy has arrived, so the list holds real positions only and
    // its first entry is where the copy first appeared.
    if (GameObject* copy = a.world.find("ProbeCar")) seen.push_back(copy->transform().position().x);
  };
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return b.log().count("Manager:ShowingStartingNus") == 1 && seen.size() > 120; }, 15, drive));
  runUntil(
      {&a, &b}, [] { return false; }, 1.0, drive);  // time for a second start, if there were one
  EXPECT_EQ(a.log().count("Manager:ShowingStartingNus"), 1u);
  EXPECT_EQ(b.log().count("Manager:ShowingStartingNus"), 1u);
  int backwards = 0;
  // Steps back of up to 1 cm are let through as rounding. A copy that goes from 5.00 to 4.83, one
  // frame's way, is counted, while 5.000 to 4.995 is not.
  for (std::size_t i = 1; i < seen.size(); ++i) backwards += seen[i] < seen[i - 1] - 0.01f ? 1 : 0;
  EXPECT_EQ(backwards, 0) << "the copy jittered back " << backwards << " times in " << seen.size() << " frames";
  EXPECT_GT(seen.back(), 5.0f) << "the copy moves with its owner";

  // The guest crosses the line: its report comes before the result on both screens.
  b.net->rpc(*guestCar->getComponent<NetworkView>(), "FinishLevelClient");
  // The report went out on the car's view and this result goes out on the manager's, so the order
  // has to hold across views and not just within one.
  b.net->rpc(*b.manager(), "FinishLineReached");
  ASSERT_TRUE(runUntil(
      {&a, &b}, [&] { return a.log().count("Manager:FinishLineReached") == 1; }, 15));
  for (Player* p : {&a, &b}) {
    const auto& l = p->log().lines;
    const auto report = std::find(l.begin(), l.end(), "ProbeCar:FinishLevelClient");
    const auto result = std::find(l.begin(), l.end(), "Manager:FinishLineReached");
    // A missing report must stop the test here, because the comparison of positions below means
    // something only when the report was found.
    ASSERT_NE(report, l.end());
    EXPECT_LT(report, result) << "the finish report precedes the result";
    EXPECT_EQ(p->log().count("ProbeCar:FinishLevelMaster"), 0u);
  }
  // Checks the test itself: without lost datagrams the race would have proved nothing about a
  // lossy link.
  EXPECT_GT(shimA.lost() + shimB.lost(), 0u) << "the shim did lose datagrams";
  EXPECT_FALSE(a.heardOf("disconnected") || b.heardOf("disconnected")) << "a lossy link is no lost link";
}

// The wire format: every message survives a round trip, and bad bytes are refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/SequenceGate.h"
#include "engine/net/WireCodec.h"

using namespace engine::net;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The rotation has length 1 (0.7071068 squared, twice, is about 1), because a pose with a rotation
// of length 0 or 2 is refused. The position values are exact in a float, so the round trip can
// compare with ==.
Pose somePose() {
  Pose p;
  p.position = {12.5f, -3.0f, 400.0f};
  p.rotation = {0.0f, 0.7071068f, 0.0f, 0.7071068f};
  return p;
}

// The round-trip and truncation tests both walk this list, so a message type that is not added
// here goes unchecked by them. The eight bytes of the Ping value all differ, which makes a swapped
// or dropped byte show up as a mismatch.
std::vector<ClientMessage> everyClientMessage() {
  return {Hello{"aerotrack-1.0"},
          ListRooms{},
          CreateRoom{"Friday race", 2},
          JoinRoom{"Friday race"},
          JoinRandom{},
          LeaveRoom{},
          SetRoomOpen{false},
          LoadLevel{"MultiplayerScene"},
          Instantiate{1001, "the_cometMultiplayer", somePose()},
          Destroy{1001},
          SendRpc{7, "ShowingStartingNus"},
          SendState{1001, 123456, somePose(), {1.0f, 0.0f, -30.0f}},
          Ping{0x0102030405060708ull}};
}

// Some types appear twice to cover their empty forms: JoinedRoom with and without a scene name,
// PlayersChanged with and without players. As with the client list, a new message type has to be
// added here to be covered.
std::vector<ServerMessage> everyServerMessage() {
  return {Welcome{3},
          Refused{"this server speaks version 2 of the game"},
          JoinedLobby{},
          RoomList{{{"A", 1, 2}, {"B b", 2, 2}}},
          RoomCreated{"A"},
          JoinedRoom{"A", 1, "MultiplayerScene", {1, 2}},
          JoinedRoom{"A", 1, "", {1}},
          JoinFailed{true, "no open room"},
          PlayersChanged{2, {2}},
          PlayersChanged{0, {}},
          LevelLoaded{"MultiplayerScene"},
          Spawned{2, 2001, "the_hound", somePose()},
          Despawned{2001},
          RpcFrom{1, 7, "FinishLineReached"},
          StateFrom{2, 2001, 99, somePose(), {0, 0, 0}},
          Pong{42},
          LeftRoom{}};
}

// Builds the six bytes every message starts with: version, type and a four-byte sequence, low byte
// first. Only the low byte of seq is written, so this helper is good for sequences up to 255;
// header(200) gives the version, 200, 1, 0, 0, 0.
Bytes header(std::uint8_t type, std::uint32_t seq = 1, std::uint8_t version = kWireVersion) {
  return {version, type, static_cast<std::uint8_t>(seq), 0, 0, 0};
}

// Text goes on the wire as one length byte followed by its characters, with no terminator. The
// bytes come in by value and the longer copy is returned, so the caller has to keep the result.
// Nothing is checked here, which is what lets the tests write texts the decoder must refuse.
Bytes withText(Bytes b, const std::string& s) {
  b.push_back(static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

// Low byte first: 0x01020304 is appended as 04 03 02 01, whatever the byte order of the machine
// running the test.
void putU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The bits are copied unchanged, so NaN and infinity reach the decoder as they are. memcpy is the
// well-defined way to read a float's bits; casting the pointer would break the aliasing rules.
void putF32(Bytes& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  putU32(b, bits);
}

// Lays out a whole SendState by hand: header, view id, a second four-byte field, seven pose floats
// and three zero velocity floats, 6 + 4 + 4 + 28 + 12 = 54 bytes. The pose holds three position
// values and then four rotation values, so a test can spoil one of them and keep the rest valid.
Bytes stateWith(std::uint32_t viewId, const std::array<float, 7>& pose) {
  Bytes b = header(static_cast<std::uint8_t>(MsgType::SendState));
  putU32(b, viewId);
  putU32(b, 5);
  for (float v : pose) putF32(b, v);
  for (int i = 0; i < 3; ++i) putF32(b, 0.0f);
  return b;
}

}  // namespace

TEST(WireCodec, EveryMessageSurvivesARoundTripWithItsSequence) {
  std::uint32_t seq = 1;
  for (const ClientMessage& m : everyClientMessage()) {
    const Bytes bytes = WireCodec::encode(m, seq);
    const auto d = WireCodec::decodeClient(bytes);
    ASSERT_TRUE(d.message) << WireCodec::typeName(WireCodec::typeOf(m)) << ": " << d.error;
    EXPECT_EQ(*d.message, m) << WireCodec::typeName(WireCodec::typeOf(m));
    EXPECT_EQ(d.seq, seq);
    // The other direction does not know a client's message.
    EXPECT_FALSE(WireCodec::decodeServer(bytes).message) << WireCodec::typeName(WireCodec::typeOf(m));
    ++seq;
  }
  for (const ServerMessage& m : everyServerMessage()) {
    // A sequence with its high bytes filled shows that all four bytes are carried, which the small
    // numbers of the client loop would not.
    const Bytes bytes = WireCodec::encode(m, 0xfffffff0u);
    const auto d = WireCodec::decodeServer(bytes);
    ASSERT_TRUE(d.message) << WireCodec::typeName(WireCodec::typeOf(m)) << ": " << d.error;
    EXPECT_EQ(*d.message, m) << WireCodec::typeName(WireCodec::typeOf(m));
    EXPECT_EQ(d.seq, 0xfffffff0u);
    EXPECT_FALSE(WireCodec::decodeClient(bytes).message);
  }
}

TEST(WireCodec, EveryTruncationOfAValidMessageIsRefused) {
  for (const ClientMessage& m : everyClientMessage()) {
    const Bytes bytes = WireCodec::encode(m, 1);
    // The loop stops one short of the full size, since the whole message is valid. Length 0 and
    // cuts inside the header are included, and these are the only cuts there are for a message
    // without fields, such as ListRooms.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const auto d = WireCodec::decodeClient(std::span(bytes.data(), n));
      EXPECT_FALSE(d.message) << WireCodec::typeName(WireCodec::typeOf(m)) << " cut to " << n;
      EXPECT_FALSE(d.error.empty());
    }
  }
  for (const ServerMessage& m : everyServerMessage()) {
    const Bytes bytes = WireCodec::encode(m, 1);
    for (std::size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(WireCodec::decodeServer(std::span(bytes.data(), n)).message)
          << WireCodec::typeName(WireCodec::typeOf(m)) << " cut to " << n;
  }
}

// The encoder would throw on most of these values, so the messages are put together from raw
// bytes. A refusal has two parts, no message and a non-empty error, and both are checked for each
// row.
TEST(WireCodec, BadClientMessagesAreRefusedWithAReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A complete, valid Ping with one byte too many: the decoder has to use up its input exactly and
  // may not ignore what is left over.
  Bytes trailing = WireCodec::encode(ClientMessage{Ping{1}}, 1);
  trailing.push_back(0);
  Bytes oversized = withText(header(static_cast<std::uint8_t>(MsgType::Hello)), "a");
  oversized.resize(kMaxMessageSize + 1, 'a');
  Bytes lengthPastEnd = header(static_cast<std::uint8_t>(MsgType::Hello));
  // The length byte promises 20 characters and only one follows, so a decoder that trusted it
  // would read past the end of the buffer.
  lengthPastEnd.push_back(20);
  lengthPastEnd.push_back('a');
  Bytes roomSize3 = withText(header(static_cast<std::uint8_t>(MsgType::CreateRoom)), "A");
  // Sizes 3 and 0 lie on either side of what a room can hold; the round trip covers a room of 2.
  roomSize3.push_back(3);
  Bytes roomSize0 = withText(header(static_cast<std::uint8_t>(MsgType::CreateRoom)), "A");
  roomSize0.push_back(0);
  Bytes flag2 = header(static_cast<std::uint8_t>(MsgType::SetRoomOpen));
  flag2.push_back(2);
  Bytes rpcView0 = header(static_cast<std::uint8_t>(MsgType::SendRpc));
  putU32(rpcView0, 0);
  // The text goes on after the view id because that is the field order of SendRpc; the other way
  // round, the row would fail for the wrong reason.
  rpcView0 = withText(rpcView0, "Go");
  Bytes rpcViewHuge = header(static_cast<std::uint8_t>(MsgType::SendRpc));
  // One above the limit, so the check is tested right at its edge.
  putU32(rpcViewHuge, kMaxViewId + 1);
  rpcViewHuge = withText(rpcViewHuge, "Go");
  Bytes rpcBadName = header(static_cast<std::uint8_t>(MsgType::SendRpc));
  putU32(rpcBadName, 7);
  rpcBadName = withText(rpcBadName, "Go;rm -rf");

  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"header only half there", {kWireVersion, 1, 0}},
      {"another wire version", withText(header(1, 1, kWireVersion + 1), "aerotrack")},
      {"unknown type", header(200)},
      {"type zero", header(0)},
      {"a server's type from a client", header(static_cast<std::uint8_t>(MsgType::Welcome))},
      {"bytes after the last field", trailing},
      {"oversized", oversized},
      {"text length past the end", lengthPastEnd},
      {"empty label", withText(header(1), "")},
      {"label too long", withText(header(1), std::string(kMaxLabelLength + 1, 'a'))},
      {"label with a space", withText(header(1), "aero track")},
      {"label with a control character", withText(header(1), std::string("aero\x01", 5))},
      {"room name of spaces only", withText(header(4), "   ")},
      {"room name with a newline", withText(header(4), "a\nb")},
      {"room name with a byte above ASCII", withText(header(4), "caf\xc3\xa9")},
      {"room name too long", withText(header(4), std::string(kMaxRoomNameLength + 1, 'r'))},
      {"room of 3 players", roomSize3},
      {"room of 0 players", roomSize0},
      {"open flag of 2", flag2},
      {"scene name with a slash", withText(header(8), "../etc/passwd")},
      {"view id 0", rpcView0},
      {"view id out of range", rpcViewHuge},
      {"message name with punctuation", rpcBadName},
      {"NaN in a pose", stateWith(1001, {nan, 0, 0, 0, 0, 0, 1})},
      {"infinity in a pose", stateWith(1001, {0, inf, 0, 0, 0, 0, 1})},
      {"position far off the map", stateWith(1001, {0, 0, 2e6f, 0, 0, 0, 1})},
      {"zero rotation", stateWith(1001, {0, 0, 0, 0, 0, 0, 0})},
      {"rotation twice too long", stateWith(1001, {0, 0, 0, 0, 0, 0, 2})},
  };
  // The row's name is printed on failure, since the bytes alone would not tell which rule was let
  // through.
  for (const auto& c : cases) {
    const auto d = WireCodec::decodeClient(c.bytes);
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
  // The same layout with a rotation of length 1 is accepted. Without this check, a mistake in
  // stateWith() would make the pose rows pass while testing nothing.
  EXPECT_TRUE(WireCodec::decodeClient(stateWith(1001, {0, 0, 0, 0, 0, 0, 1})).message) << "the table's base case";
}

TEST(WireCodec, BadServerCountsAreRefused) {
  Bytes tooManyPlayers = header(static_cast<std::uint8_t>(MsgType::PlayersChanged));
  // The first field is 1 in two bytes, then comes the count 3, then the ids 1, 2 and 3 in two
  // bytes each. The message is complete, so the count itself is the reason to refuse it.
  tooManyPlayers.insert(tooManyPlayers.end(), {1, 0, 3, 1, 0, 2, 0, 3, 0});
  Bytes fullerThanFull = withText(header(static_cast<std::uint8_t>(MsgType::RoomList)), "");
  // withText() with an empty text appends a single 0, which is overwritten here to serve as the
  // room count. The room that follows is "A" with 3 players out of 2.
  fullerThanFull.back() = 1;  // one room
  fullerThanFull = withText(fullerThanFull, "A");
  fullerThanFull.insert(fullerThanFull.end(), {3, 2});
  Bytes tooManyRooms = header(static_cast<std::uint8_t>(MsgType::RoomList));
  tooManyRooms.push_back(static_cast<std::uint8_t>(kMaxListedRooms + 1));
  Bytes actor0 = header(static_cast<std::uint8_t>(MsgType::Welcome));
  // A two-byte actor number of 0.
  actor0.insert(actor0.end(), {0, 0});
  for (const Bytes& b : {tooManyPlayers, fullerThanFull, tooManyRooms, actor0})
    EXPECT_FALSE(WireCodec::decodeServer(b).message);
}

// The same character can be right for one kind and wrong for another: a hyphen passes in a label
// but not in an identifier, and a space passes in a room name or scene name but not in a label. Of
// the kinds tried with an empty text, a label needs at least one character while a reason may be
// empty.
TEST(WireCodec, NamesKeepTheirCharactersAndLengths) {
  const struct {
    NameKind kind;
    std::string text;
    bool ok;
  } cases[] = {
      {NameKind::Label, "aerotrack-1.0_b", true},
      {NameKind::Label, "", false},
      {NameKind::Label, "a b", false},
      {NameKind::RoomName, "Room Name", true},
      {NameKind::RoomName, "Fast & #1!", true},
      {NameKind::RoomName, " ", false},
      {NameKind::RoomName, "tab\there", false},
      {NameKind::Identifier, "FinishLevelMaster", true},
      {NameKind::Identifier, "Finish-Level", false},
      {NameKind::SceneName, "Scene Day Bike", true},
      {NameKind::SceneName, "a/b", false},
      {NameKind::Reason, "", true},
      {NameKind::Reason, std::string(kMaxReasonLength + 1, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(WireCodec::validName(c.kind, c.text), c.ok) << c.text;
}

// encode() holds outgoing messages to the decoder's limits and throws before any bytes are
// returned, so a mistake shows up at the sender and not as a refusal at the peer.
TEST(WireCodec, OurOwnSideNeverEncodesWhatThePeerWouldRefuse) {
  EXPECT_THROW(WireCodec::encode(ClientMessage{JoinRoom{""}}, 1), std::invalid_argument);
  EXPECT_THROW(WireCodec::encode(ClientMessage{SendRpc{7, "bad name"}}, 1), std::invalid_argument);
  RoomList many;
  many.rooms.assign(kMaxListedRooms + 1, RoomInfo{"r", 1, 2});
  EXPECT_THROW(WireCodec::encode(ServerMessage{many}, 1), std::invalid_argument);
}

// The reliable channel starts at 1 and takes just the next number, and a refused number does not
// move it: after 2 is turned down, 1 is still accepted and then 2. The state channel takes
// anything higher than its last number, so 9 may follow 5 and the states between count as lost.
TEST(SequenceGate, ReliableMessagesComeOneAfterAnotherAndStatesOnlyForward) {
  SequenceGate gate;
  EXPECT_FALSE(gate.accept(Channel::Reliable, 2)) << "a gap";
  EXPECT_TRUE(gate.accept(Channel::Reliable, 1));
  EXPECT_FALSE(gate.accept(Channel::Reliable, 1)) << "a repeat";
  EXPECT_TRUE(gate.accept(Channel::Reliable, 2));
  EXPECT_FALSE(gate.accept(Channel::Reliable, 0));
  EXPECT_TRUE(gate.accept(Channel::State, 5));
  EXPECT_FALSE(gate.accept(Channel::State, 4)) << "a stale state";
  EXPECT_FALSE(gate.accept(Channel::State, 5));
  EXPECT_TRUE(gate.accept(Channel::State, 9));
  EXPECT_TRUE(gate.accept(Channel::Reliable, 3)) << "the channels count apart";
}

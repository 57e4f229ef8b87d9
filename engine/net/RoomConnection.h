// One client's ENet link to the room server: connect with a label, send and receive checked messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/LinkClock.h"
#include "engine/net/SequenceGate.h"
#include "engine/net/ServerAddress.h"
#include "engine/net/WireMessages.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

// Connecting sends the hello with the game-version label as soon as the link is up; the
// connection counts as made when the server welcomes it. What arrives is decoded and gated
// here, so the caller sees only well-formed messages in order; anything else is logged and
// dropped.
class RoomConnection {
 public:
  enum class Status { Idle, Connecting, Connected, Failed, Closed };
  static constexpr double kLingerSeconds = 5.0;

  RoomConnection();
  ~RoomConnection();
  RoomConnection(const RoomConnection&) = delete;
  RoomConnection& operator=(const RoomConnection&) = delete;

  // The clock of the connect limit and of the goodbye's linger (the steady clock by default).
  void setClock(LinkClock clock) { clock_ = std::move(clock); }

  // Starts connecting; the outcome arrives through poll(). A connection that has not been
  // welcomed after timeoutSeconds (on the connection's clock) fails.
  void open(const ServerAddress& server, const std::string& label, double timeoutSeconds = 4.5);
  // Services the link and appends what arrived, in order.
  void poll(std::vector<ServerMessage>& received);
  // False when there is no link to send on (or our own message would not encode).
  bool send(const ClientMessage& message);
  // Says goodbye: the link counts as closed at once, but it lets go only once what we sent has
  // arrived (or lingerSeconds have passed), so a player's last messages are not lost on a lossy
  // link. poll() keeps the goodbye going, even with no link open.
  void close(double lingerSeconds = kLingerSeconds);
  // Whether a closed link is still seeing its last messages out.
  bool closing() const { return closingHost_ != nullptr; }

  Status status() const { return status_; }
  // Why the connection failed or closed ("" while it has not).
  const std::string& reason() const { return reason_; }
  std::uint16_t actorId() const { return actor_; }
  std::uint64_t droppedCount() const { return dropped_; }
  // The link's smoothed round trip, milliseconds (0 before it is up).
  std::uint32_t roundTripMs() const;
  // The link's socket, for a caller that waits on many links at once (-1 without a link).
  int socketHandle() const;

 private:
  void fail(Status status, const std::string& reason);
  void onReceive(std::uint8_t channel, const std::uint8_t* data, std::size_t size, std::vector<ServerMessage>& out);
  // Lets the open link go at once (with a goodbye that is not waited for, if asked and up).
  void release(bool goodbye = false);
  void serviceClosing();
  void cutClosing();

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  Status status_ = Status::Idle;
  std::string reason_;
  std::string label_;
  std::uint16_t actor_ = 0;
  bool linkUp_ = false;
  LinkClock clock_;
  double deadline_ = 0.0;
  SequenceGate gate_;
  SequenceCounter out_;
  std::uint64_t dropped_ = 0;
  // A closed link still delivering its last messages.
  _ENetHost* closingHost_ = nullptr;
  _ENetPeer* closingPeer_ = nullptr;
  double closingUntil_ = 0.0;
};

}  // namespace engine::net

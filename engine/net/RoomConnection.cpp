// The client's ENet link to the room server.
#include "engine/net/RoomConnection.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

#include "engine/net/WireCodec.h"

namespace engine::net {

namespace {

// Lets a link go at once; with a goodbye (not waited for) when the peer is up.
void cutLink(ENetHost*& host, ENetPeer*& peer, bool goodbye) {
  if (host && peer && goodbye) {
    enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host);
  }
  // The peer lives in the host's memory, so destroying the host ends both. The pointers are the
  // caller's own, and nulling them makes a second cut harmless.
  if (host) enet_host_destroy(host);
  host = nullptr;
  peer = nullptr;
}

}  // namespace

RoomConnection::RoomConnection() { enet_initialize(); }

RoomConnection::~RoomConnection() {
  // Going away altogether: nothing is waited for, and the server hears of it at once.
  close(0.0);
  // close(0.0) leaves alone a link still lingering from an earlier close, so that one is cut here.
  // Both hosts must be gone before ENet shuts down.
  cutClosing();
  enet_deinitialize();
}

void RoomConnection::open(const ServerAddress& server, const std::string& label, double timeoutSeconds) {
  // Must come before the new state is set: closing after status_ became Connecting would mark the
  // fresh attempt as Closed.
  close();
  status_ = Status::Connecting;
  reason_.clear();
  label_ = label;
  actor_ = 0;
  linkUp_ = false;
  gate_ = SequenceGate{};
  out_ = SequenceCounter{};
  // One deadline covers both the ENet handshake and the server's welcome. Opened at 100.0 with a
  // timeout of 5, the attempt fails at the first poll from 105.0 on that still has no welcome.
  deadline_ = clock_.now() + timeoutSeconds;
  if (!WireCodec::validName(NameKind::Label, label)) return fail(Status::Failed, "the game-version label is not valid");
  host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host_) return fail(Status::Failed, "cannot open a network socket");
  host_->maximumPacketSize = 16 * 1024;
  ENetAddress address{};
  if (enet_address_set_host(&address, server.host.c_str()) != 0)
    return fail(Status::Failed, "cannot resolve the server " + server.host);
  address.port = server.port;
  // This only starts the handshake; it goes on in poll(), which must be called regularly for the
  // connection to come up.
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  if (!peer_) return fail(Status::Failed, "cannot start a connection");
  // In milliseconds: a peer that leaves reliable data unacknowledged is given up after 3 to 30
  // seconds, and poll() then sees a disconnect.
  enet_peer_timeout(peer_, 0, 3000, 30000);
}

void RoomConnection::release(bool goodbye) {
  cutLink(host_, peer_, goodbye && linkUp_);
  linkUp_ = false;
}

void RoomConnection::fail(Status status, const std::string& reason) {
  status_ = status;
  reason_ = reason;
  release(true);
}

void RoomConnection::close(double lingerSeconds) {
  if (!host_) return;
  if (peer_ && linkUp_ && lingerSeconds > 0.0) {
    // A goodbye of our own would go after whatever is still unacknowledged; the one before is
    // let go now.
    cutClosing();
    enet_peer_disconnect_later(peer_, 0);
    enet_host_flush(host_);
    // The old link moves aside with its host, so open() can start a new one while poll() finishes
    // this goodbye. The release below then finds nulls and does nothing.
    closingHost_ = host_;
    closingPeer_ = peer_;
    closingUntil_ = clock_.now() + lingerSeconds;
    host_ = nullptr;
    peer_ = nullptr;
    linkUp_ = false;
  }
  release(true);
  // A link that had already failed keeps its status and reason.
  if (status_ == Status::Connecting || status_ == Status::Connected) {
    status_ = Status::Closed;
    reason_ = "closed by the game";
  }
}

void RoomConnection::serviceClosing() {
  if (!closingHost_) return;
  ENetEvent event;
  // cutLink() nulls closingHost_ inside the loop, so it is tested again before each service call.
  while (closingHost_ && enet_host_service(closingHost_, &event, 0) > 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) cutLink(closingHost_, closingPeer_, false);
  }
  if (closingHost_ && clock_.now() >= closingUntil_) {
    spdlog::warn("Network: the server did not take our goodbye in time; the link is cut");
    cutClosing();
  }
}

void RoomConnection::cutClosing() { cutLink(closingHost_, closingPeer_, true); }

std::uint32_t RoomConnection::roundTripMs() const { return peer_ && linkUp_ ? peer_->roundTripTime : 0; }

int RoomConnection::socketHandle() const { return host_ ? static_cast<int>(host_->socket) : -1; }

void RoomConnection::poll(std::vector<ServerMessage>& received) {
  // Comes before the host_ test so that a lingering goodbye progresses even when no current link
  // exists.
  serviceClosing();
  if (!host_) return;
  ENetEvent event;
  int got = enet_host_service(host_, &event, 0);
  while (got > 0 && host_) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Set first because send() refuses while the link is down. The status stays Connecting
        // until the welcome arrives.
        linkUp_ = true;
        send(Hello{label_});
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onReceive(event.channelID, event.packet->data, event.packet->dataLength, received);
        // The packet is ours once received, so it is freed even if onReceive() failed the link and
        // destroyed the host; the host_ test after the switch then ends the poll.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // ENet has already reset this peer, so with the pointer null fail() destroys the host
        // without a goodbye.
        peer_ = nullptr;
        if (status_ == Status::Connecting)
          fail(Status::Failed, reason_.empty() ? "the server closed the connection" : reason_);
        else
          fail(Status::Closed, reason_.empty() ? "the server closed the connection or stopped answering" : reason_);
        return;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    if (!host_) return;
    got = enet_host_check_events(host_, &event);
  }
  // Checked after the events, so a welcome read in this same poll still counts.
  if (status_ == Status::Connecting && clock_.now() >= deadline_) {
    fail(Status::Failed, reason_.empty() ? "no answer from the server" : reason_);
    return;
  }
  if (host_) enet_host_flush(host_);
}

void RoomConnection::onReceive(std::uint8_t channel, const std::uint8_t* data, std::size_t size,
                               std::vector<ServerMessage>& out) {
  const auto decoded = WireCodec::decodeServer(std::span(data, size));
  auto reject = [this](const std::string& why) {
    ++dropped_;
    spdlog::warn("Network: dropped a message from the server: {}", why);
  };
  if (!decoded.message) return reject(decoded.error);
  const MsgType type = WireCodec::typeOf(*decoded.message);
  // A message on the wrong channel is turned away before it reaches the sequence gate.
  if (channel != static_cast<std::uint8_t>(channelOf(type)))
    return reject(std::string(WireCodec::typeName(type)) + " on the wrong channel");
  if (!gate_.accept(channelOf(type), decoded.seq))
    return reject(std::string(WireCodec::typeName(type)) + " out of order");
  if (const auto* refused = std::get_if<Refused>(&*decoded.message)) {
    // The server lets the link go after this; keep its reason for the failure.
    reason_ = refused->reason;
    if (status_ == Status::Connecting) fail(Status::Failed, refused->reason);
    return;
  }
  if (const auto* welcome = std::get_if<Welcome>(&*decoded.message)) {
    if (status_ != Status::Connecting) return reject("a second welcome");
    actor_ = welcome->actorId;
    // The welcome is not used up here: it goes on to the caller's list like any later message,
    // while a refusal never does.
    status_ = Status::Connected;
  } else if (status_ != Status::Connected) {
    return reject(std::string(WireCodec::typeName(type)) + " before the welcome");
  }
  out.push_back(*decoded.message);
}

bool RoomConnection::send(const ClientMessage& message) {
  if (!peer_ || !linkUp_) return false;
  const Channel channel = channelOf(WireCodec::typeOf(message));
  std::vector<std::uint8_t> bytes;
  try {
    // The number is only peeked at here and advanced once ENet has taken the packet, so a failed
    // send does not use it up.
    bytes = WireCodec::encode(message, out_.peek(channel));
  } catch (const std::invalid_argument& e) {
    spdlog::error("Network: not sent: {}", e.what());
    return false;
  }
  const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet) != 0) {
    // ENet takes ownership only when the send succeeds; otherwise the packet is still ours to
    // free.
    enet_packet_destroy(packet);
    return false;
  }
  out_.next(channel);
  // Sent now rather than at the next poll: a message waits for nothing on our side.
  enet_host_flush(host_);
  // True means ENet has queued the message, not that the server received it.
  return true;
}

}  // namespace engine::net

// Keeps one peer's messages in order: reliable ones must come one after another, states only forward.
#pragma once
#include <cstdint>

#include "engine/net/WireMessages.h"

namespace engine::net {

// Each side numbers its messages per channel from 1. On the reliable channel a message must
// carry the next number (a gap or a repeat means the peer is not following the protocol); on the
// state channel a late state is stale and skipped.
class SequenceGate {
 public:
  // True when the message may be handled; false for one out of order.
  bool accept(Channel channel, std::uint32_t seq);
  std::uint32_t lastReliable() const { return reliable_; }

 private:
  std::uint32_t reliable_ = 0;
  std::uint32_t state_ = 0;
};

// Numbers one side's outgoing messages.
class SequenceCounter {
 public:
  std::uint32_t next(Channel channel) { return channel == Channel::Reliable ? ++reliable_ : ++state_; }
  // The number the next message would get, for encoding before it is sure to go out.
  std::uint32_t peek(Channel channel) const { return (channel == Channel::Reliable ? reliable_ : state_) + 1; }

 private:
  std::uint32_t reliable_ = 0;
  std::uint32_t state_ = 0;
};

}  // namespace engine::net

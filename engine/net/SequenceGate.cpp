// In-order checks of one peer's messages.
#include "engine/net/SequenceGate.h"

namespace engine::net {

bool SequenceGate::accept(Channel channel, std::uint32_t seq) {
  if (channel == Channel::Reliable) {
    if (seq != reliable_ + 1) return false;
    reliable_ = seq;
    return true;
  }
  if (seq <= state_) return false;
  state_ = seq;
  return true;
}

}  // namespace engine::net

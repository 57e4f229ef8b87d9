// The recent states of one remote copy, drawn a little in the past so that it moves smoothly.
#pragma once
#include <array>
#include <deque>
#include <optional>

#include "engine/net/WireMessages.h"

namespace engine::net {

// States arrive about 30 times a second, some late, some never. The copy is drawn kDelay
// behind the newest state, between the two states around that moment; when the states stop
// coming it carries on along its last velocity for at most kMaxExtrapolation, then holds.
// Times are seconds: the sender's clock for states, ours for arrivals and drawing; the offset
// between the two clocks is learnt from the fastest arrivals.
class SnapshotBuffer {
 public:
  static constexpr double kDelay = 0.1;
  static constexpr double kMaxExtrapolation = 0.25;
  static constexpr std::size_t kCapacity = 32;

  void add(double senderTime, double arrivalTime, const Pose& pose, const std::array<float, 3>& velocity);
  // The pose to draw at our time `now`; nothing before the first state.
  std::optional<Pose> sample(double now) const;
  bool empty() const { return snaps_.empty(); }

 private:
  struct Snap {
    double time;
    Pose pose;
    std::array<float, 3> velocity;
  };
  std::deque<Snap> snaps_;
  double offset_ = 0.0;
  bool haveOffset_ = false;
};

}  // namespace engine::net

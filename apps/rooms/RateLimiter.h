// A token bucket: how many messages a client may send, on average and in a burst.
#pragma once

namespace rooms {

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst), tokens_(burst) {}
  // True when one more message at time `now` (seconds) fits in the budget.
  bool allow(double now);

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_ = -1.0;
};

}  // namespace rooms

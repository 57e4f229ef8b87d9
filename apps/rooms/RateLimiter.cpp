// The token bucket of one client's messages.
#include "apps/rooms/RateLimiter.h"

#include <algorithm>

namespace rooms {

bool RateLimiter::allow(double now) {
  if (last_ >= 0.0) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
  last_ = now;
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

}  // namespace rooms

// The clock the room server and its clients keep their time limits by.
#pragma once
#include <chrono>
#include <functional>
#include <utility>

namespace engine::net {

// Seconds from some fixed start: the steady clock, unless a test hands in one it steps itself,
// so that a limit of seconds is checked on the program's own time rather than by waiting for it.
class LinkClock {
 public:
  using Source = std::function<double()>;

  LinkClock() = default;
  explicit LinkClock(Source source) : source_(std::move(source)) {}

  double now() const {
    if (source_) return source_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

 private:
  Source source_;
};

}  // namespace engine::net

// Timed routines: C++20 coroutines that wait game time or frames between their steps.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for. Seconds count game time (scaled) unless realtime.
struct RoutineWait {
  enum class Kind { None, Frame, Seconds, RealSeconds, Until };
  Kind kind = Kind::None;
  double due = 0.0;             // absolute game or real time for the second waits
  std::function<bool()> until;  // for Kind::Until
};

class RoutineClock;

// The coroutine type of a timed routine. A Routine is started by its component
// (Component::startRoutine), which owns it from then on.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const RoutineClock* clock = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  // Runs the routine up to its next wait, if that wait is over.
  void resumeIfDue(double gameTime, double realTime);
  void bindClock(const RoutineClock* clock) { handle_.promise().clock = clock; }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The time source the waits are measured against (the world's clock).
class RoutineClock {
 public:
  virtual ~RoutineClock() = default;
  virtual double gameTime() const = 0;
  virtual double realTime() const = 0;
};

struct WaitAwaiter {
  RoutineWait::Kind kind;
  double amount = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait.kind = kind;
    p.wait.until = std::move(until);
    if (kind == RoutineWait::Kind::Seconds) p.wait.due = p.clock->gameTime() + amount;
    if (kind == RoutineWait::Kind::RealSeconds) p.wait.due = p.clock->realTime() + amount;
  }
  void await_resume() const noexcept {}
};

// co_await seconds(3): resumes in the first frame at least 3 s of game time later
// (seconds(0) waits one frame).
inline WaitAwaiter seconds(double s) { return {RoutineWait::Kind::Seconds, s, {}}; }
// co_await realSeconds(1): the same on unscaled time.
inline WaitAwaiter realSeconds(double s) { return {RoutineWait::Kind::RealSeconds, s, {}}; }
// co_await nextFrame(): resumes in the next frame.
inline WaitAwaiter nextFrame() { return {RoutineWait::Kind::Frame, 0.0, {}}; }
// co_await waitUntil(pred): resumes in the first frame where pred() holds.
inline WaitAwaiter waitUntil(std::function<bool()> pred) { return {RoutineWait::Kind::Until, 0.0, std::move(pred)}; }

}  // namespace engine

// Resuming timed routines when their wait is over.
#include "engine/core/Routine.h"

namespace engine {

namespace {
// Frame times are summed in floating point; a wait that is due within this margin counts
// as over, so a 2 s wait at 60 frames a second ends on frame 120, not 121.
constexpr double kDueMargin = 1e-6;
}  // namespace

void Routine::resumeIfDue(double gameTime, double realTime) {
  if (done()) return;
  auto& w = handle_.promise().wait;
  bool due = false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame:
      due = true;
      break;
    case RoutineWait::Kind::Seconds:
      due = gameTime + kDueMargin >= w.due;
      break;
    case RoutineWait::Kind::RealSeconds:
      due = realTime + kDueMargin >= w.due;
      break;
    case RoutineWait::Kind::Until:
      due = !w.until || w.until();
      break;
  }
  if (!due) return;
  w = RoutineWait{};
  handle_.resume();
}

}  // namespace engine

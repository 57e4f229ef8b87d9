// CPU time of the calling thread, the clock the benchmarks time their sides with.
#pragma once
#include <time.h>

namespace bench {

// On a machine shared with other builds, wall time stretches with their load; the game and
// every benchmark side run on one thread, so its CPU time is what they cost.
inline double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace bench

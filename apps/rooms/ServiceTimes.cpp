// Pass durations of the room server in power-of-two buckets.
#include "apps/rooms/ServiceTimes.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rooms {

// Sorts each pass's wall and CPU time into buckets by the rounded-up base-2 logarithm of its
// microseconds, and reads quantiles back as bucket edges, so they are upper bounds. A pass of 300
// us has a logarithm of about 8.2 and lands in bucket 9, reported as 0.512 ms.
void ServiceTimes::put(Buckets& b, double seconds) {
  const double us = std::max(seconds * 1e6, 1.0);
  const auto i = static_cast<std::size_t>(std::min(std::ceil(std::log2(us)), 31.0));
  ++b[i];
}

void ServiceTimes::add(double wallSeconds, double cpuSeconds) {
  put(wall_, wallSeconds);
  put(cpu_, cpuSeconds);
  ++passes_;
  longestWall_ = std::max(longestWall_, wallSeconds);
}

double ServiceTimes::quantile(const Buckets& b, double q) const {
  if (passes_ == 0) return 0.0;
  // The rank of the wanted pass, rounded up: the median of 5 passes is the 3rd, found in the first
  // bucket where the running count reaches 3.
  const auto want = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(passes_)));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    seen += b[i];
    if (seen >= want) return std::ldexp(1.0, static_cast<int>(i)) / 1000.0;
  }
  return std::ldexp(1.0, 31) / 1000.0;
}

std::string ServiceTimes::summary() const {
  char line[256];
  std::snprintf(line, sizeof line,
                "%llu busy passes: wall p50 <= %.3f ms, p99 <= %.3f ms, longest %.1f ms; own CPU p50 <= %.3f ms, "
                "p99 <= %.3f ms",
                static_cast<unsigned long long>(passes_), wallMs(0.5), wallMs(0.99), longestWallMs(), cpuMs(0.5),
                cpuMs(0.99));
  return line;
}

double ServiceTimes::threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace rooms

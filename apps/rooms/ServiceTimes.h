// How long the server's passes take, on the wall clock and on its own thread's CPU clock.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rooms {

// A pass is what the server does with one batch of arrivals: handling and sending. Durations go
// into power-of-two buckets of microseconds, so a long soak keeps a fixed, small footprint. A wall
// time well above the CPU time of the same passes is time the machine did not give the server.
class ServiceTimes {
 public:
  void add(double wallSeconds, double cpuSeconds);
  std::uint64_t passes() const { return passes_; }
  // The upper edge of the bucket that holds the q-th share of the passes, in milliseconds.
  double wallMs(double q) const { return quantile(wall_, q); }
  double cpuMs(double q) const { return quantile(cpu_, q); }
  double longestWallMs() const { return longestWall_ * 1000.0; }
  std::string summary() const;

  // The calling thread's CPU time, seconds.
  static double threadCpuSeconds();

 private:
  using Buckets = std::array<std::uint64_t, 32>;
  static void put(Buckets& b, double seconds);
  double quantile(const Buckets& b, double q) const;

  Buckets wall_{}, cpu_{};
  std::uint64_t passes_ = 0;
  double longestWall_ = 0.0;
};

}  // namespace rooms

// The run's one seeded random source, so every draw is reproducible for a given seed.
#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void reseed(std::uint64_t seed) { gen_.seed(seed); }
  // Integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  float range(float min, float max);
  float value() { return range(0.0f, 1.0f); }
  std::mt19937_64& generator() { return gen_; }
  // The generator's whole state as text, and back: a replay continues the draws of its run.
  std::string state() const;
  // False (and the state unchanged) when the text is not a state of this generator.
  bool setState(const std::string& text);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine

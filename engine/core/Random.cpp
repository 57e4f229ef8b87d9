// Draws from the run's random source.
#include "engine/core/Random.h"

#include <sstream>

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range consumes no draw, so later draws keep their sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(gen_);
}

std::string Random::state() const {
  std::ostringstream out;
  out << gen_;
  return out.str();
}

bool Random::setState(const std::string& text) {
  std::istringstream in(text);
  // Parsed into a scratch generator so rejected text leaves gen_ untouched.
  std::mt19937_64 read;
  in >> read;
  if (in.fail()) return false;
  in >> std::ws;
  // Only whitespace may follow the state.
  if (!in.eof()) return false;
  gen_ = read;
  return true;
}

}  // namespace engine

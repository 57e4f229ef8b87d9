// Adding to the points total: it saturates at the largest stored value and never goes below 0.
#pragma once
#include <cstdint>

namespace game {

class Prefs;

class Points {
 public:
  // The total after adding amount (a reward, or a negative cost) to a stored total; a damaged
  // total below 0 counts as 0.
  static std::int32_t sum(std::int32_t total, std::int32_t amount);
  // Adds amount to "TotalPoints" and returns the stored total.
  static std::int32_t add(Prefs& prefs, std::int32_t amount);
};

}  // namespace game

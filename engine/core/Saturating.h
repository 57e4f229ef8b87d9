// Integer sums that stop at the limits of their type instead of wrapping round.
#pragma once
#include <limits>
#include <type_traits>

namespace engine {

class Saturating {
 public:
  // a + b, or the type's largest or smallest value when the true sum lies beyond it.
  template <class T>
  static constexpr T add(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>, "a signed integer type");
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  }
};

}  // namespace engine

// The points total saturates: a reward on a nearly full total stops at the largest stored value,
// a cost never takes it below 0, and a damaged negative total counts as 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Saturating.h"
#include "game/foundation/Points.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct SumCase {
  std::int32_t total, amount, after;
};

class PointsSum : public ::testing::TestWithParam<SumCase> {};

TEST_P(PointsSum, SaturatesAndNeverGoesBelowZero) {
  const SumCase c = GetParam();
  EXPECT_EQ(game::Points::sum(c.total, c.amount), c.after);
}

INSTANTIATE_TEST_SUITE_P(Totals, PointsSum,
                         ::testing::Values(SumCase{700, 100, 800}, SumCase{2147483600, 200, kMax},
                                           SumCase{2147483600, 600, kMax}, SumCase{kMax, 1, kMax},
                                           SumCase{kMax, kMax, kMax}, SumCase{700, -500, 200}, SumCase{100, -500, 0},
                                           SumCase{0, kMin, 0}, SumCase{-5, 100, 100}, SumCase{kMin, 200, 200}));

TEST(Saturating, StopsAtBothEndsOfTheType) {
  constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t small = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(engine::Saturating::add<std::int64_t>(big, 1), big);
  EXPECT_EQ(engine::Saturating::add<std::int64_t>(big - 1, 1), big);
  EXPECT_EQ(engine::Saturating::add<std::int64_t>(small, -1), small);
  EXPECT_EQ(engine::Saturating::add<std::int64_t>(41, 1), 42);
  EXPECT_EQ(engine::Saturating::add<std::int32_t>(kMin, kMin), kMin);
}

}  // namespace

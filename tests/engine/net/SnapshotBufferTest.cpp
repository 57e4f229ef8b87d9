// Remote copies: drawn between states a little in the past, carried on briefly when states stop.
#include <gtest/gtest.h>

#include "engine/net/SnapshotBuffer.h"

using engine::net::Pose;
using engine::net::SnapshotBuffer;

namespace {

Pose atX(float x) {
  Pose p;
  p.position = {x, 0, 0};
  return p;
}

}  // namespace

TEST(SnapshotBuffer, DrawsBetweenStatesBehindTheNewestAndExtrapolatesOnlyBriefly) {
  SnapshotBuffer b;
  EXPECT_FALSE(b.sample(0.0));
  // States every 1/30 s of a car at 30 m/s; they arrive 0.5 s after they were sent (clock offset).
  for (int i = 0; i <= 30; ++i) b.add(i / 30.0, 0.5 + i / 30.0, atX(static_cast<float>(i)), {30, 0, 0});
  // At arrival time 1.0 the newest state (sent at 0.5, x = 15) is drawn 0.1 s later: x = 12.
  EXPECT_NEAR(b.sample(1.0)->position[0], 12.0f, 1e-3f);
  // Half-way between two states.
  EXPECT_NEAR(b.sample(1.0 + 0.5 / 30.0)->position[0], 12.5f, 1e-3f);
  // The states stop at sent time 1.0 (x = 30): it carries on along its velocity for 0.25 s at most.
  EXPECT_NEAR(b.sample(1.5 + 0.1 + 0.1)->position[0], 33.0f, 1e-3f);
  EXPECT_NEAR(b.sample(1.5 + 0.1 + 5.0)->position[0], 30.0f + 30.0f * 0.25f, 1e-3f);
  // Before the first state it holds the first pose.
  EXPECT_NEAR(b.sample(0.0)->position[0], 0.0f, 1e-6f);
}

TEST(SnapshotBuffer, ALateStateFindsItsPlaceAndASlowArrivalDoesNotShiftTheClock) {
  SnapshotBuffer b;
  b.add(0.0, 1.0, atX(0), {});
  b.add(0.2, 1.2, atX(2), {});
  b.add(0.1, 1.9, atX(1), {});  // late and slow
  EXPECT_NEAR(b.sample(1.15 + 0.1)->position[0], 1.5f, 0.1f);
}

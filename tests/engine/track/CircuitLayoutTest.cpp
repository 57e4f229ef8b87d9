// Circuits for laps: two free straights close the walk, bad descriptions are refused, and the
// spots of a lap run round it in order at most a step apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/track/CircuitLayout.h"
#include "tests/support/TrackSegments.h"

using namespace engine;

namespace {

using K = TrackSegment::Kind;
using Spot = CircuitLayout::Spot;

using testing_support::segment;
TrackSegment straight(float length) { return segment(K::Straight, length); }
TrackSegment ramp(float length, float rise) { return segment(K::Ramp, length, rise); }
TrackSegment curve(float angle, float radius) { return segment(K::Curve, 20.0f, 0.0f, angle, radius); }

// A rectangle with rounded corners, a hill and a kink on the back straight: straights 2 (across)
// and 5 (the back straight, over the hill) are left free; their given lengths do not matter.
std::vector<TrackSegment> hillyRectangle() {
  return {straight(200), curve(90, 40),  straight(1),   curve(90, 40), ramp(50, 5),   straight(1),
          ramp(50, -5),  curve(-30, 60), curve(30, 60), curve(90, 40), straight(100), curve(90, 40)};
}

}  // namespace

TEST(CircuitLayoutTest, TheFreeStraightsCloseTheLapToTheMillimetre) {
  const CircuitLayout c(hillyRectangle(), {2, 5});
  const auto& end = c.frames().back();
  EXPECT_NEAR(std::hypot(end.x, end.z), 0.0, 0.002);
  EXPECT_NEAR(end.y, 0.0, 1e-9);
  EXPECT_NEAR(end.yaw, 360.0, 1e-9);
  // Across: the 100 m far side less the kink's step sideways; back: the 200 m start straight less
  // the hill's two ramps and the kink's run (the corners' turns take as much as they give).
  EXPECT_NEAR(c.runOf(2), 100.0 - 2.0 * 60.0 * (1.0 - std::cos(3.14159265358979 / 6.0)), 0.0006);
  EXPECT_NEAR(c.runOf(5), 200.0 - 100.0 - 60.0, 0.0006);
  for (size_t i : {size_t{2}, size_t{5}}) {
    EXPECT_EQ(c.runOf(i) * 1000.0, std::round(c.runOf(i) * 1000.0)) << "kept to the millimetre";
    EXPECT_FLOAT_EQ(c.segments()[i].length, static_cast<float>(c.runOf(i)));
  }
  double lap = 0.0;
  for (size_t i = 0; i + 1 < c.frames().size(); ++i) {
    const auto& a = c.frames()[i];
    const auto& b = c.frames()[i + 1];
    const auto& s = c.segments()[i];
    lap +=
        s.kind == K::Curve ? std::abs(s.angle) * 3.14159265358979 / 180.0 * s.radius : std::hypot(b.x - a.x, b.z - a.z);
  }
  EXPECT_NEAR(c.lap(), lap, 1e-6);
}

TEST(CircuitLayoutTest, RefusesWhatMakesNoCircuit) {
  struct Case {
    const char* why;
    std::vector<TrackSegment> segments;
    std::vector<size_t> free;
  };
  auto tooLong = hillyRectangle();
  tooLong[0].length = 2e5f;
  auto withLoop = hillyRectangle();
  withLoop[6].kind = K::Loop;
  const Case cases[] = {
      {"no segments", {}, {}},
      {"one free straight", hillyRectangle(), {2}},
      {"three free straights", hillyRectangle(), {0, 2, 5}},
      {"the same straight twice", hillyRectangle(), {2, 2}},
      {"a curve left free", hillyRectangle(), {1, 5}},
      {"a ramp left free", hillyRectangle(), {2, 4}},
      {"beyond the end", hillyRectangle(), {2, 40}},
      {"parallel free straights", hillyRectangle(), {2, 10}},
      {"a loop in a circuit", withLoop, {2, 5}},
      {"a start straight of 200 km", tooLong, {2, 5}},
      {"a turn that never comes round",
       {straight(100), curve(90, 40), straight(0), curve(45, 40), straight(0)},
       {2, 4}},
      {"a climb that never comes down",
       {straight(100), curve(90, 40), straight(0), ramp(40, 3), curve(90, 40), straight(0), curve(90, 40),
        straight(100), curve(90, 40)},
       {2, 5}},
      // The back straight closes to the start straight's 5 m.
      {"a straight too short",
       {straight(5), curve(90, 80), straight(0), curve(90, 80), straight(0), curve(90, 80), straight(150),
        curve(90, 80)},
       {2, 4}},
  };
  for (const Case& c : cases) EXPECT_THROW(CircuitLayout(c.segments, c.free), CircuitLayout::Invalid) << c.why;
}

TEST(CircuitLayoutTest, SpotsRunRoundTheLapInOrderAtMostAStepApart) {
  const CircuitLayout c(hillyRectangle(), {2, 5});
  const int last = static_cast<int>(c.segments().size()) - 1;
  struct Case {
    Spot from, to;
    double straight, curve, degrees, lateral;
  };
  const Case cases[] = {
      {{0, 0.0}, {last, 1.0}, 50.0, 20.0, 15.0, 0.0},
      {{0, 0.3}, {0, 0.2}, 30.0, 12.0, 10.0, 0.0},  // once round, ending just behind where it started
      {{0, 0.0}, {last, 1.0}, 50.0, 20.0, 15.0, -7.5},
      {{0, 0.0}, {last, 1.0}, 50.0, 20.0, 15.0, 7.5},
  };
  for (const Case& k : cases) {
    const auto spots = c.samples(k.from, k.to, k.straight, k.curve, k.degrees, k.lateral);
    ASSERT_GE(spots.size(), 2u);
    EXPECT_EQ(spots.front().segment, k.from.segment);
    EXPECT_DOUBLE_EQ(spots.front().along, k.from.along);
    EXPECT_EQ(spots.back().segment, k.to.segment);
    EXPECT_DOUBLE_EQ(spots.back().along, k.to.along);
    int wraps = 0;
    for (size_t i = 1; i < spots.size(); ++i) {
      const Spot a = spots[i - 1], b = spots[i];
      if (b.segment < a.segment) ++wraps;
      if (b.segment == a.segment) {
        EXPECT_GT(b.along, a.along);
        const auto& s = c.segments()[static_cast<size_t>(a.segment)];
        // Metres along: a lane's own arc on curves, the run on straights and ramps.
        const double metres = s.kind == K::Curve ? (b.along - a.along) * std::abs(s.angle) * 3.14159265358979 / 180.0 *
                                                       std::max(s.radius - (s.angle > 0 ? 1.0 : -1.0) * k.lateral, 5.0)
                                                 : (b.along - a.along) * c.runOf(static_cast<size_t>(a.segment));
        EXPECT_LE(metres, (s.kind == K::Curve ? k.curve : k.straight) + 1e-9);
        if (s.kind == K::Curve) {
          EXPECT_LE((b.along - a.along) * std::abs(s.angle), k.degrees + 1e-9);
        }
      } else {
        EXPECT_EQ(b.segment, (a.segment + 1) % static_cast<int>(c.segments().size()));
        EXPECT_DOUBLE_EQ(b.along, 0.0);
      }
    }
    EXPECT_LE(wraps, 1) << "once round at most";
  }
}

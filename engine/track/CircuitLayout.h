// A closed circuit for laps: its segments walked in double precision, two straights sized to close it.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/track/TrackSegment.h"

namespace engine {

// A circuit is described by its segments, of which two straights (on headings that are not
// parallel) are left free: they get the lengths that bring the walk back to its start, to the
// millimetre. Everything placed on a lap (a grid, a line, lanes and the points that drive them)
// is found from the walk here, in double precision, so that the same description always puts
// every point in the same place.
class CircuitLayout {
 public:
  // Thrown when the segments do not make a circuit; what() says why.
  struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The start of a segment on the flat map of the circuit: metres, heading in degrees.
  struct Frame {
    double x = 0.0, y = 0.0, z = 0.0, yaw = 0.0;
  };
  // A point of the lap: a segment and a fraction of it.
  struct Spot {
    int segment = 0;
    double along = 0.0;
  };
  // The box round the segments' starts on the flat map, and the lowest of them.
  struct Extent {
    double x0 = 0.0, x1 = 0.0, z0 = 0.0, z1 = 0.0, low = 0.0;
  };

  // `freeStraights`: the indices of the two straights whose lengths close the circuit. Only
  // straights, ramps and curves make a circuit; a straight shorter than `shortest` is refused.
  CircuitLayout(std::vector<TrackSegment> segments, const std::vector<size_t>& freeStraights, double shortest = 10.0);

  // The closed segments (the free straights with their lengths).
  const std::vector<TrackSegment>& segments() const { return segments_; }
  // Where each segment starts, and (last) where the lap ends: back at the start.
  const std::vector<Frame>& frames() const { return frames_; }
  // The length of a straight or a ramp in double precision (free ones as closed); 0 for a curve.
  double runOf(size_t segment) const { return runs_[segment]; }
  // Metres of the centre line round the lap.
  double lap() const;
  Extent extent() const;
  // `v` to `decimals` places, rounded as the decimal it exactly is (a product by a power of
  // ten rounds first and can tip a value just off a half the wrong way).
  static double rounded(double v, int decimals);

  // Spots from `from` round the lap to `to` (which may lie on the segment it started on: the
  // walk goes once round), at most the steps apart: metres along straights and ramps; along
  // curves the lesser of `curveStep` metres and `curveDegrees` of the arc of a lane `lateral`
  // metres right of the centre line. Both ends are included.
  std::vector<Spot> samples(Spot from, Spot to, double straightStep, double curveStep, double curveDegrees,
                            double lateral = 0.0) const;

 private:
  std::vector<Frame> walk() const;
  void close(const std::vector<size_t>& freeStraights);
  void check(double shortest) const;

  std::vector<TrackSegment> segments_;
  std::vector<double> runs_;
  std::vector<Frame> frames_;
};

}  // namespace engine

// A circuit described by its segments in a scene file and laid out once, when it is raced.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/track/TrackSegment.h"

namespace engine {
class CircuitLayout;
}

namespace game {

// The description every raced circuit shares: the segments (two straights with "length": "free"
// get the lengths that close the lap; every segment gets rails) and the place of the glass
// window across the deck. layOut() closes the circuit and has the scene's own kind of circuit
// build its objects from it, once; a level activated otherwise lays itself out as it wakes.
class RacedCircuit : public engine::Component {
 public:
  std::vector<engine::TrackSegment> segments;
  std::vector<size_t> freeStraights;  // read with the segments
  int windowSegment = -1;             // the glass window across the deck: its segment (-1: none) …
  float windowAlong = 0.5f;           // … and the fraction of it

  // False, with the reason logged, when the segments make no circuit or what is built on it
  // cannot be placed (nothing is built then).
  bool layOut();
  bool laidOut() const { return laidOut_; }

  void awake() override { layOut(); }

 protected:
  virtual bool build(const engine::CircuitLayout& circuit) = 0;

 private:
  bool laidOut_ = false;
};

}  // namespace game

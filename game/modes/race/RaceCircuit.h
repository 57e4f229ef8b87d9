// A race level's circuit, described by its segments and laid out when the level is played.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/track/TrackSegment.h"
#include "game/foundation/CircuitPlacer.h"

namespace game {

class LevelDataRaceModeScript;

// On a race level's object, beside its LevelDataRaceModeScript. The level file gives the
// circuit's segments (two straights with "length": "free" get the lengths that close it) and a
// few extras; layOut() builds the level's objects from them and points the level data at them:
// the "Track", the "Grid" (a slot for the player and for each opponent), the player's respawn
// path "BotPath", one route per opponent under "Routes", the "FinishLine", the "Boosters" on
// the long straights, the "RespawnZone" below everything, the intro mount "CameraPosition" with
// its "IntroRoute", the "FinishCamera", the "Supports" under the straights and, when asked, the
// glass "Window", placed as CircuitPlacer places every circuit.
class RaceCircuit : public engine::Component {
 public:
  std::vector<engine::TrackSegment> segments;  // every one with rails
  std::vector<size_t> freeStraights;           // read with the segments
  // The lane (0 … 5, left to right) of each opponent; empty: the faster an opponent (the higher
  // its number), the further left, which is the long way round a circuit that turns right.
  // A car whose lane is taken starts a row behind.
  std::vector<int> lanes;
  int windowSegment = -1;    // the glass window across the deck: its segment (-1: none) …
  float windowAlong = 0.5f;  // … and the fraction of it

  static constexpr float kWidth = CircuitPlacer::kWidth;
  static constexpr float kHeight = CircuitPlacer::kHeight;
  static constexpr int kLanes = 6;

  // Builds the level's objects once, before the level comes alive (the race controller calls
  // it; a level activated otherwise lays itself out as it wakes). False, with the reason
  // logged, when the segments make no circuit.
  bool layOut();
  bool laidOut() const { return laidOut_; }

  void awake() override { layOut(); }

 private:
  int laneOf(int opponent, int opponents) const;
  bool laidOut_ = false;
};

}  // namespace game

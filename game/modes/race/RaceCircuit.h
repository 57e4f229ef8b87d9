// A race level's circuit, described by its segments and laid out when the level is played.
#pragma once
#include <vector>

#include "game/foundation/CircuitPlacer.h"
#include "game/foundation/RacedCircuit.h"

namespace game {

class LevelDataRaceModeScript;

// On a race level's object, beside its LevelDataRaceModeScript. The level file gives the
// circuit's segments and a few extras; laid out (the race controller calls layOut() before the
// level comes alive), it builds the level's objects and points the level data at them:
// the "Track", the "Grid" (a slot for the player and for each opponent), the player's respawn
// path "BotPath", one route per opponent under "Routes", the "FinishLine", the "Boosters" on
// the long straights, the "RespawnZone" below everything, the intro mount "CameraPosition" with
// its "IntroRoute", the "FinishCamera", the "Supports" under the straights and, when asked, the
// glass "Window", placed as CircuitPlacer places every circuit.
class RaceCircuit : public RacedCircuit {
 public:
  // The lane (0 … 5, left to right) of each opponent; empty: the faster an opponent (the higher
  // its number), the further left, which is the long way round a circuit that turns right.
  // A car whose lane is taken starts a row behind.
  std::vector<int> lanes;

  static constexpr float kWidth = CircuitPlacer::kWidth;
  static constexpr float kHeight = CircuitPlacer::kHeight;
  static constexpr int kLanes = 6;

 protected:
  bool build(const engine::CircuitLayout& circuit) override;

 private:
  int laneOf(int opponent, int opponents) const;
};

}  // namespace game

// Laying a raced circuit out once: closing its segments, then building on them.
#include "game/foundation/RacedCircuit.h"

#include <memory>

#include "engine/track/CircuitLayout.h"
#include "game/foundation/CircuitPlacer.h"

namespace game {

bool RacedCircuit::layOut() {
  if (laidOut_) return true;
  laidOut_ = true;
  const std::unique_ptr<engine::CircuitLayout> circuit =
      CircuitPlacer::close(segments, freeStraights, windowSegment, *this);
  return circuit && build(*circuit);
}

}  // namespace game

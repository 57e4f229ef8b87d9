// Asking for the run just finished to be played again.
#include "game/foundation/ReplayButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/foundation/ReplayRequest.h"

namespace game {

// The panel shows on the frame the run ends, before the run is handed over: the button stays
// wherever runs are kept, and a click before the hand-over does nothing.
void ReplayButton::start() {
  if (!world().service<ReplayRequest>()) gameObject().setActive(false);
}

void ReplayButton::Play() {
  if (ReplayRequest* request = world().service<ReplayRequest>()) request->ask();
}

}  // namespace game

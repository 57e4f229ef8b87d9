// Keeping the last finished run and the wish to watch it.
#include "game/foundation/ReplayRequest.h"

namespace game {

void ReplayRequest::finished(const engine::ReplayData& run) {
  last_ = run;
  asked_ = false;
}

void ReplayRequest::ask() { asked_ = available(); }

std::optional<engine::ReplayData> ReplayRequest::take() {
  if (!asked_) return std::nullopt;
  asked_ = false;
  return last_;
}

}  // namespace game

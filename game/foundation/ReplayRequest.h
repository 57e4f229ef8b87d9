// The run just finished, kept so the result panel can play it again: the panel's button asks,
// the game program takes the request between two frames and plays the run in a world of its own.
#pragma once
#include <optional>

#include "engine/platform/ReplayFile.h"

namespace game {

class ReplayRequest {
 public:
  // The recorder's finished run replaces the one kept before.
  void finished(const engine::ReplayData& run);
  bool available() const { return last_.has_value(); }
  // The kept run is to be played again (nothing happens when there is none).
  void ask();
  bool asked() const { return asked_; }
  // The run asked for, once; empty when nothing was asked.
  std::optional<engine::ReplayData> take();

 private:
  std::optional<engine::ReplayData> last_;
  bool asked_ = false;
};

}  // namespace game

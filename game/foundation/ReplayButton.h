// The result panel's replay button: plays the run that just ended again. It hides itself where
// nothing is kept to play (a game that does not record, or a replay being watched).
#pragma once
#include "engine/core/Component.h"

namespace game {

class ReplayButton : public engine::Component {
 public:
  void start() override;
  // Bound to the button.
  void Play();
};

}  // namespace game

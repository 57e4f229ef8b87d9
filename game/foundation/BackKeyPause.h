// The back key in a level: it pauses the level, and from the pause panel it resumes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

// Placed in every level scene. Escape (the back key) does what the player could press: the
// resume button while the pause panel is up, else the pause button while it can be pressed.
// Where neither can be pressed (the intro, a result panel) the key does nothing, so a level
// is paused and resumed only through the controller's own operations.
class BackKeyPause : public engine::Component {
 public:
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> resumeButton;

  void update() override;
};

}  // namespace game

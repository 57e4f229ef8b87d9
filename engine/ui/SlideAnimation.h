// A panel that slides into view from above while its "SlideDown" flag is set and back out when cleared.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Moves the object's UiRect offset between its resting place (the offset it starts with) and
// that place plus `hiddenOffset`, taking `seconds` for the way, on game time.
class SlideAnimation : public Component {
 public:
  bool SlideDown = true;
  glm::vec2 hiddenOffset{0.0f, 240.0f};
  float seconds = 0.4f;

  void start() override;
  void update() override;
  // 0 out of view … 1 at rest.
  float shown() const { return shown_; }

 private:
  glm::vec2 rest_{0.0f};
  float shown_ = 0.0f;
};

}  // namespace engine

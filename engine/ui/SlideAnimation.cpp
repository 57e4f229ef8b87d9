// The slide of a panel between its resting place and out of view.
#include "engine/ui/SlideAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"

namespace engine {

void SlideAnimation::start() {
  shown_ = 0.0f;
  if (auto* rect = gameObject().getComponent<UiRect>()) {
    rest_ = rect->offset;
    rect->offset = rest_ + hiddenOffset;
  }
}

void SlideAnimation::update() {
  const float step = seconds > 0.0f ? static_cast<float>(world().time().deltaTime) / seconds : 1.0f;
  shown_ = std::clamp(shown_ + (SlideDown ? step : -step), 0.0f, 1.0f);
  // Eased in and out, so the panel settles instead of stopping dead.
  const float t = shown_ * shown_ * (3.0f - 2.0f * shown_);
  if (auto* rect = gameObject().getComponent<UiRect>()) rect->offset = rest_ + hiddenOffset * (1.0f - t);
}

}  // namespace engine

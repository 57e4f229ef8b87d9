// Frame input bookkeeping.
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

// Separates what lasts one frame, such as key edges and pointer travel, from held state that
// carries over. Call beginFrame before feeding in a frame's events, since it would wipe them
// afterwards.
void Input::beginFrame() {
  downThisFrame_.clear();
  upThisFrame_.clear();
  pointerEvents_.clear();
  pointerDelta_ = glm::vec2(0.0f);
}

void Input::pressKey(const std::string& key) {
  // A repeated press of a held key makes no new down edge.
  if (held_.insert(key).second) downThisFrame_.insert(key);
}

void Input::releaseKey(const std::string& key) {
  if (held_.erase(key)) upThisFrame_.insert(key);
}

void Input::setHeld(const std::string& input, bool held) {
  if (held)
    heldInputs_.insert(input);
  else
    heldInputs_.erase(input);
}

float Input::steerAxis() const {
  float axis = analogSteer_;
  if (held("left")) axis -= 1.0f;
  if (held("right")) axis += 1.0f;
  // Analog 0.5 plus "right" gives 1.5, cut to 1.
  return std::clamp(axis, -1.0f, 1.0f);
}

void Input::pushPointer(const PointerEvent& e) {
  pointerEvents_.push_back(e);
  pointerDelta_ += e.delta;
  pointerPosition_ = e.position;
}

}  // namespace engine

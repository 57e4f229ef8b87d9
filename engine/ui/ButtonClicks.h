// The world's listener to every button click, by the window, a script or a replay (a recording
// of the player's run hears them here).
#pragma once
#include <functional>

namespace engine {

class Button;

struct ButtonClicks {
  std::function<void(const Button&)> listener;
};

}  // namespace engine

// The world clock: time scale, frame time, fixed step, game and real time.
#pragma once
#include <cstdint>

namespace engine {

struct GameTime {
  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;
  double deltaTime = 0.0;          // this frame, scaled (game time)
  double unscaledDeltaTime = 0.0;  // this frame, real
  double time = 0.0;               // game time since launch
  double unscaledTime = 0.0;       // real time since launch
  double fixedTime = 0.0;          // game time of the last fixed step
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  // The step that hooks read: the fixed step inside fixed hooks, else the frame time.
  double delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine

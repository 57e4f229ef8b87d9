// The first scene's timing: busy indicator over the splash picture, main menu after 2 s.
#pragma once
#include "engine/core/Component.h"

namespace game {

class SplashScript : public engine::Component {
 public:
  static constexpr double menuDelay = 2.0;  // seconds of game time from the scene start

  void awake() override;
  void start() override;
  // Loads build index 1 (the main menu) asynchronously, replacing the splash.
  void MenuLoadCall();

 private:
  engine::Routine Load();
};

}  // namespace game

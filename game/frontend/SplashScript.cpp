// Splash timing.
#include "game/frontend/SplashScript.h"

#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"

namespace game {

void SplashScript::awake() {
  world().time().timeScale = 1.0;
  startRoutine(Load(), "Load");
}

engine::Routine SplashScript::Load() {
  if (auto* busy = world().service<engine::BusyIndicator>()) {
    busy->setStyle(engine::BusyIndicator::Style::Large);
    busy->start();
  }
  co_await engine::seconds(0);
}

void SplashScript::start() {
  world().time().timeScale = 1.0;
  // The spinner keeps turning through the load; the main menu stops it when it is up.
  if (auto* busy = world().service<engine::BusyIndicator>()) busy->start();
  invoke("MenuLoadCall", menuDelay, [this] { MenuLoadCall(); });
}

void SplashScript::MenuLoadCall() { world().loadScene(1, engine::LoadMode::Single, true); }

}  // namespace game

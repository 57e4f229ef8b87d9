// Pausing and resuming a level by the back key.
#include "game/foundation/BackKeyPause.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace game {

void BackKeyPause::update() {
  if (!world().input().getKeyDown("Escape")) return;
  engine::Button* resume = resumeButton.get();
  engine::Button* pause = pauseButton.get();
  // Resume is tested first, so it wins if both buttons can be pressed. An empty reference counts
  // as not pressable.
  engine::Button* press = resume && resume->pressable() ? resume : pause && pause->pressable() ? pause : nullptr;
  if (!press) return;
  // Going through the button's own click keeps the key on the button's path; the problems it
  // returns are logged one by one.
  for (const std::string& problem : press->click()) spdlog::error("BackKeyPause: {}", problem);
}

}  // namespace game

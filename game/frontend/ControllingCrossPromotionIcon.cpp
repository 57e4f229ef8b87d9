// Cross-promotion icon cycle.
#include "game/frontend/ControllingCrossPromotionIcon.h"

#include "engine/core/GameObject.h"

namespace game {

// Shows the icons in turn from an endless routine that waits between switches.
void ControllingCrossPromotionIcon::onEnable() { startRoutine(ChangingButtons(), "ChangingButtons"); }

void ControllingCrossPromotionIcon::showOnly(int icon) {
  // Walks the real list size: with two entries the third turn shows none, and empty references are
  // skipped.
  for (int i = 0; i < static_cast<int>(CrossPromtionGameIcons.size()); ++i)
    if (auto* o = CrossPromtionGameIcons[i].get()) o->setActive(i == icon);
}

engine::Routine ControllingCrossPromotionIcon::ChangingButtons() {
  for (;;) {
    for (int icon = 0; icon < 3; ++icon) {
      showOnly(icon);
      co_await engine::seconds(iconSeconds);
    }
  }
}

}  // namespace game

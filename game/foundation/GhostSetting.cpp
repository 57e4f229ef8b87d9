// Switching the ghost car on and off.
#include "game/foundation/GhostSetting.h"

#include "engine/ui/Text.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

// Keeps the switch's label in step with the stored ghost flag; any value but 1, a missing key
// included, means on.
bool GhostSetting::ghostOn() const { return Prefs(world()).get(keys::ghostOff) != 1; }

void GhostSetting::Toggle() {
  // The flag is inverted: on now stores 1.
  Prefs(world()).set(keys::ghostOff, ghostOn() ? 1 : 0);
  show();
}

void GhostSetting::show() {
  if (engine::Text* t = label.get()) t->text = ghostOn() ? onText : offText;
}

}  // namespace game

// Tutorial marker and steps.
#include "game/frontend/TutorialHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

void TutorialHandler::start() {
  Prefs p(world());
  p.set(keys::tutoshow, 1);
  world().time().timeScale = 1.0;
  gameObject().setActive(false);
  if (p.get(keys::tutoshow) == 0) invoke("ShowTutorial", firstStepDelay, [this] { ShowTutorial(); });
}

void TutorialHandler::hideAllObjects() {
  for (auto& o : objectsToShow)
    if (auto* obj = o.get()) obj->setActive(false);
}

// Text and object are bounded separately, so a step may have one without the other; a missing text
// leaves the previous one in the field.
void TutorialHandler::showStep(int i) {
  if (auto* t = textField.get(); t && i < static_cast<int>(textToShow.size())) t->text = textToShow[i];
  if (i < static_cast<int>(objectsToShow.size()))
    if (auto* obj = objectsToShow[i].get()) obj->setActive(true);
}

void TutorialHandler::ShowTutorial() {
  Prefs(world()).set(keys::tutoshow, 1);
  // Game time stays stopped through all the steps; next() sets it running again when the overlay
  // closes.
  world().time().timeScale = 0.0;
  hideAllObjects();
  index = 0;
  showStep(index);
}

void TutorialHandler::next() {
  hideAllObjects();
  ++index;
  // The number of texts decides the number of steps. With three texts, steps 0 to 2 are shown and
  // the third call closes the overlay, even if more objects are listed.
  if (index < static_cast<int>(textToShow.size())) {
    showStep(index);
    return;
  }
  Prefs(world()).set(keys::tutoshow, 1);
  world().time().timeScale = 1.0;
  gameObject().setActive(false);
}

}  // namespace game

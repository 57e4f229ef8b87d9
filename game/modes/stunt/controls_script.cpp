// Controls selector: steering wheel, tilt or buttons from the settings store.
#include "game/modes/stunt/controls_script.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/SteeringSettings.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"

namespace game {

// Keeps the steering mode as one number in the settings store: choose writes it and redraws the
// selector, and update reads it back and sets the two steering switches to match.
void controls_script::update() {
  engine::SteeringSettings& steering = engine::SteeringSettings::of(world());
  const int c = Prefs(world()).get(keys::controls);
  if (c == 1) {
    steering.SetTiltSteering(false);
    steering.SetWheelSteering(true);
  } else {
    // Values other than 1 land here: 2 turns tilt on, while 0 leaves both switches off, which is
    // the buttons mode.
    steering.SetWheelSteering(false);
    steering.SetTiltSteering(c == 2);
  }
}

void controls_script::choose(int controls) {
  Prefs(world()).set(keys::controls, controls);
  // At most one comparison holds, so picking a mode also unselects the others.
  SceneObjects::setSprite(ButtonsControlIMG, controls == 0 ? ButtonsSelected : ButtonsUnselected);
  SceneObjects::setSprite(SteeringControlsIMG, controls == 1 ? SteeringSelected : SteeringUnselected);
  SceneObjects::setSprite(TiltControlsIMG, controls == 2 ? TiltSelected : TiltUnselected);
}

void controls_script::SetButtonControls() { choose(0); }
void controls_script::SetSteeringControls() { choose(1); }
void controls_script::SettiltControls() { choose(2); }

}  // namespace game

// Speedometer reading.
#include "game/presentation/SpeedometerDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkView.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"

namespace game {

engine::CarController* SpeedometerDisplay::player() {
  engine::GameObject* o = playerObject_.get();
  if (!o || !o->activeInHierarchy()) {
    // Online, the other player's copy is tagged "Player" too: the vehicle shown is the one
    // driven here.
    o = engine::NetworkView::firstOwnWithTag(world(), "Player");
    playerObject_ = engine::refTo(o);
  }
  return playerCar_.of(o);
}

void SpeedometerDisplay::update() {
  engine::Text* text = readoutText_.of(readout.get());
  if (!text) return;
  const engine::CarController* car = player();
  const float kmh = car ? car->GetSpeed() : 0.0f;
  const int speed = std::isfinite(kmh) ? static_cast<int>(std::lround(std::clamp(kmh, 0.0f, 9999.0f))) : 0;
  if (speed == shown_ && !text->text.empty()) return;
  shown_ = speed;
  text->text = std::to_string(speed);
}

}  // namespace game

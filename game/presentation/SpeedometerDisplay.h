// The HUD speedometer: the player vehicle's speed in km/h on a text of the level HUD.
#pragma once
#include "engine/core/CachedComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CarController;
class GameObject;
class Text;
}  // namespace engine

namespace game {

// Reads the vehicle tagged "Player" (cars and bikes alike; online, the one this client drives)
// and writes its speed, rounded to whole km/h, only when the shown number changes. Without a
// player vehicle it shows 0.
class SpeedometerDisplay : public engine::Component {
 public:
  engine::Ref<engine::GameObject> readout;  // the object with the Text that shows the number
  void update() override;
  int shownSpeed() const { return shown_; }

 private:
  engine::CarController* player();
  engine::Ref<engine::GameObject> playerObject_;
  engine::CachedComponent<engine::CarController> playerCar_;
  engine::CachedComponent<engine::Text> readoutText_;
  int shown_ = -1;
};

}  // namespace game

// Cycles the three cross-promotion icons, one at a time, every 3 s.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ControllingCrossPromotionIcon : public engine::Component {
 public:
  static constexpr double iconSeconds = 3.0;

  std::vector<engine::Ref<engine::GameObject>> CrossPromtionGameIcons;  // I0, I1, I2

  // Starts from the first icon every time the object becomes active; deactivation stops it.
  void onEnable() override;

 private:
  engine::Routine ChangingButtons();
  void showOnly(int icon);
};

}  // namespace game

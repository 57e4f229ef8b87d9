// The settings panel's ghost switch: "GhostOff" 0 (the best run drives along) or 1, and its label.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class GhostSetting : public engine::Component {
 public:
  engine::Ref<engine::Text> label;  // shows onText or offText
  std::string onText = "GHOST CAR: ON";
  std::string offText = "GHOST CAR: OFF";

  void start() override { show(); }
  // Bound to the switch's button.
  void Toggle();
  bool ghostOn() const;

 private:
  void show();
};

}  // namespace game

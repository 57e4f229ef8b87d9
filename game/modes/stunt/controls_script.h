// The in-level controls selector: applies the stored "Controls" every frame, three buttons set it.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class controls_script : public engine::Component {
 public:
  std::string ButtonsSelected, ButtonsUnselected;
  std::string SteeringSelected, SteeringUnselected;
  std::string TiltSelected, TiltUnselected;
  engine::Ref<engine::Image> ButtonsControlIMG;
  engine::Ref<engine::Image> SteeringControlsIMG;
  engine::Ref<engine::Image> TiltControlsIMG;

  void update() override;
  void SetButtonControls();
  void SetSteeringControls();
  void SettiltControls();

 private:
  void choose(int controls);
};

}  // namespace game

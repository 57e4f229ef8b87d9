// A camera tour: moves a camera from pose to pose, with a black flash at each reached point.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ControllingCameraMovement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> MainMenuCam;
  int currentPathObject = 0;
  std::vector<engine::Ref<engine::GameObject>> path;
  float DistanceFrompoint = 1.0f;
  engine::Ref<engine::GameObject> BlackImage;
  bool MoveCameraToNextPoint = false;

  void start() override;
  void update() override;
  void ShowBlackImage();
  void HideBlackImage();
  void increasingPathNu();
};

}  // namespace game

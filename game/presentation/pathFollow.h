// The intro fly-through: carries the camera mount along a route and ends the level intro.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class pathFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PathGroup;
  std::vector<engine::Ref<engine::GameObject>> path;
  int currentPathObject = 0;
  int RestartingPoint = 0;
  float movingSpeed = 1.0f;
  float damping = 1.0f;
  float DistanceFrompoint = 1.0f;
  bool LastPoint = false;
  // The scene's level controller (IngameManager, BikeModeManager or RaceModeIGM), found at start.
  engine::Ref<engine::Component> levelController;

  void start() override;
  void update() override;

 private:
  void buildPath();
  void findLevelController();
  void endIntro();
  engine::GameObject* currentPoint() const;
};

}  // namespace game

// The data of one race level; every race level lies in the race scene, all but the played one inactive.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class LevelDataRaceModeScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> finishCameraTargetPosition;
  // Parent of the player's respawn path points.
  engine::Ref<engine::GameObject> checkpoints;
  // Element 0: the player's start pose; element i + 1: the start pose of opponent i.
  std::vector<engine::Ref<engine::GameObject>> spawnPoint;
  int totalAICars = 0;
  // Mount of the camera during the level intro.
  engine::Ref<engine::GameObject> CameraPosition;
  float LevelTimer = 120.0f;
  // Element i: the waypoint container opponent i's AI driver follows.
  std::vector<engine::Ref<engine::GameObject>> waypoints;
};

}  // namespace game

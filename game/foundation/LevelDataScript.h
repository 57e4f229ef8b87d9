// The data of one track level (stunt, bike or online race), on the root object of its level.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class LevelDataScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> finishCameraTargetPosition;
  engine::Ref<engine::GameObject> checkpoints;
  engine::Ref<engine::GameObject> spawnPoint;
  std::vector<engine::Ref<engine::GameObject>> CheckPointsArea;
  engine::Ref<engine::GameObject> CameraPosition;
  float LevelTimer = 120.0f;
  float FuelTime = 100.0f;
  std::vector<engine::Ref<engine::GameObject>> MOveUpwards;
  engine::Ref<engine::Image> FuelImg;

  void start() override;
  // The gate a run passes on reaching path point `point` (gate point - 1), or null: the path is
  // dense (respawn places, the bot's route) and only the points at real gates carry one.
  const engine::Ref<engine::GameObject>* gateAt(int point) const;
};

}  // namespace game

// The player car's race behaviour: respawn path, respawn volumes, boosters and the breakable window.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class RaceModeIGM;

class PlayerRaceScript : public engine::Component {
 public:
  engine::Ref<RaceModeIGM> managerScript;  // found by type when the car starts
  engine::Ref<engine::RigidBody> RB;
  engine::Ref<engine::GameObject> PathGroup;  // the level's checkpoints
  // Every active descendant of PathGroup, in hierarchy order.
  std::vector<engine::Ref<engine::GameObject>> path;
  engine::Ref<engine::GameObject> Target;
  int counter = 0;
  float DstanceFromPoint = 1.0f;
  int CarRespawn = 0;  // respawns since the last advertisement request
  engine::Ref<engine::GameObject> SecondCam;
  engine::Ref<engine::GameObject> Window;
  engine::Ref<engine::GameObject> NOS;  // set in the template

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& other) override;

  void Respawn();
  void MakingNitroFalse();

  // Every path point up to the last has been reached in order: the path ends just past the
  // finish line, so the car has been round the lap. A car without a path has nothing to complete.
  bool lapComplete() const { return path.empty() || counter >= static_cast<int>(path.size()) - 1; }

 private:
  int boosts_ = 0;  // names each booster's own delayed stop
};

}  // namespace game

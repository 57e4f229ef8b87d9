// The player car's race behaviour: respawn path, respawn volumes, boosters and the breakable window.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/PathProgress.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class RaceModeIGM;

class PlayerRaceScript : public PathProgress {
 public:
  engine::Ref<RaceModeIGM> managerScript;  // found by type when the car starts
  engine::Ref<engine::RigidBody> RB;
  int CarRespawn = 0;  // respawns since the last advertisement request
  engine::Ref<engine::GameObject> SecondCam;
  engine::Ref<engine::GameObject> Window;
  engine::Ref<engine::GameObject> NOS;  // set in the template

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& other) override;

  void Respawn();
  void MakingNitroFalse();

 private:
  int boosts_ = 0;  // names each booster's own delayed stop
};

}  // namespace game

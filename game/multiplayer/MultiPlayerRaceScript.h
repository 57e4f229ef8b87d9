// Each car of the online race, own or the other player's: its path, its checkpoints and, for the own car, the volumes
// it enters.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/PathProgress.h"

namespace engine {
class CarController;
class GameObject;
class NetworkView;
}  // namespace engine

namespace game {

class LevelDataScript;
class MultiplayerManager;

// The copy of the other player only follows its owner's states: its controller is off here, and
// the volumes it passes through mean nothing on this client.
class MultiPlayerRaceScript : public PathProgress {
 public:
  engine::Ref<engine::CarController> carController;
  engine::Ref<game::LevelDataScript> LevelDataScript;  // the track's data, found when the car starts
  engine::Ref<MultiplayerManager> multiplayercontroller;
  engine::Ref<engine::GameObject> SecondCam;
  engine::Ref<engine::GameObject> MainCamera;  // the scene's chase-camera object
  engine::Ref<engine::GameObject> Window;
  engine::Ref<engine::GameObject> CHeckPointImage;  // set in the template
  engine::Ref<engine::GameObject> BackCam;          // set in the template

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& other) override;

  // Messages through the car's view.
  void FinishLevelMaster();
  void FinishLevelClient();

  void HidingCHeckPointImage();
  void Respawn();

  bool isOwn() const;

 private:
  engine::NetworkView* view() const;
  MultiplayerManager* manager();
  void reachPoint();
  void crossFinish();
  void breakWindow();

  bool finished_ = false;
};

}  // namespace game

// Each car of the online race, own or the other player's: its path, its checkpoints and, for the own car, the volumes
// it enters.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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
class MultiPlayerRaceScript : public engine::Component {
 public:
  engine::Ref<engine::CarController> carController;
  engine::Ref<game::LevelDataScript> LevelDataScript;  // the track's data, found when the car starts
  engine::Ref<MultiplayerManager> multiplayercontroller;
  std::vector<engine::Ref<engine::GameObject>> path;  // every active descendant of PathGroup
  engine::Ref<engine::GameObject> PathGroup;
  engine::Ref<engine::GameObject> Target;
  int counter = 0;
  float DstanceFromPoint = 1.0f;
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
  // Every path point but the last has been passed in order: the car has been round the track.
  bool lapComplete() const { return path.empty() || counter >= static_cast<int>(path.size()) - 1; }

 private:
  engine::NetworkView* view() const;
  MultiplayerManager* manager();
  void reachPoint();
  void crossFinish();
  void breakWindow();

  bool finished_ = false;
};

}  // namespace game

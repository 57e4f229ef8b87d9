// The player vehicle on a stunt track: checkpoint path, respawn, and every trigger and obstacle.
#pragma once
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/OncePerStep.h"
#include "game/foundation/PathProgress.h"
#include "game/foundation/Respawnable.h"

namespace engine {
class CarController;
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class IngameManager;

class PlayerScript : public PathProgress, public Respawnable {
 public:
  engine::Ref<engine::CarController> carController;
  engine::Ref<IngameManager> managerScript;
  engine::Ref<engine::RigidBody> RB;
  bool ExplodeDrumsbool = false;
  engine::Ref<engine::GameObject> SecondCam;
  engine::Ref<engine::GameObject> ActionCam;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<engine::GameObject> Window;
  bool changed = false;
  bool freeze = false;
  bool usevelocity = false;
  engine::TemplateRef ShatterBox;
  engine::Ref<engine::GameObject> shatterprefab;
  engine::Ref<engine::GameObject> NOS;
  engine::Ref<engine::GameObject> CHeckPointImage;

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& c) override;
  void onCollisionEnter(const engine::Collision& c) override;

  void Respawn() override;
  void removeWaypoint();
  void ShowingCheckPoint();
  void HidingCHeckPointImage();
  void HideThisActionCam();
  void NextPoint();
  void Explode(engine::GameObject& hit);
  void ThrowForward();
  void ExplodeDrums();

 private:
  void findSceneObjects();
  void launch(engine::GameObject& launcher);
  void breakWindow();
  void showMainCamera(bool on);
  // Bodies whose colliders overlap the box around the vehicle (twice its scale each way).
  std::vector<engine::GameObject*> objectsAround() const;
  // A vehicle has several colliders; one volume entered by all of them in the same physics
  // step is acted on once.
  bool firstContactThisStep(const engine::GameObject* other);

  OncePerStep contacts_;  // a car of several colliders meets each volume once a step
  bool shatterRemovalScheduled_ = false;
};

}  // namespace game

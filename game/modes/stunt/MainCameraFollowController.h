// Camera height zones: pull the chase camera's follow height up, down or back while set.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ChaseCamera;
class GameObject;
}  // namespace engine

namespace game {

// What a zone does is chosen by its own object's name: "MoveCamUpward", "MoveCamDownward",
// "MoveCamDownForRocks" or "MoveCamDownForRace".
class MainCameraFollowController : public engine::Component {
 public:
  engine::Ref<engine::ChaseCamera> carCamera;
  float speed = 1.0f;
  float OriginalHeight = 0.0f;
  float CamHeight = 0.0f;
  bool MoveCamUpward = false;
  bool startThisProcess = false;
  bool MoveCamDownForRocks = false;
  bool MoveCamDownForRace = false;
  engine::Ref<engine::GameObject> MoveCamUpward_Script;
  engine::Ref<engine::GameObject> MoveCamDownWard_Script;
  engine::Ref<engine::GameObject> MoveCamUpwardForRace;

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& c) override;
  void onTriggerExit(const engine::Collision& c) override;

  // The height the zone pulls towards now.
  float targetHeight() const;

 private:
  static MainCameraFollowController* zoneOf(const engine::Ref<engine::GameObject>& o);
};

}  // namespace game

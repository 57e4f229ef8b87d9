// A mid-air levelling zone: once the player's car leaves it, its roll is eased back to level.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class IngameManager;

class AIStuntControl : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> AIBoatRig;
  engine::Ref<engine::GameObject> AiBoatObj;
  engine::Ref<IngameManager> GM;
  // The race controller of a race scene; its player is the object it tagged "Player".
  engine::Ref<engine::GameObject> RaceManager;
  bool InAirBool = false;

  void start() override;
  void fixedUpdate() override;
  void onTriggerExit(const engine::Collision& c) override;
  void PlayerObject();
  void DelayBoolFalses();
};

}  // namespace game

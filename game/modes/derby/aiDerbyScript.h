// A derby opponent's damage: rams and pushes by the player, smoke and fire, the wreck and falls out of the arena.
#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/modes/derby/ContactGrace.h"

namespace engine {
// Declares the component that wears an opponent down through the player's contacts. A fresh ram
// counts at once, a lasting push at intervals. The collision handlers share the countdown, the
// grace record and PlayerHitting, which also decides whether a fall destroys the car or respawns
// it.
class AIDriver;
class CarController;
class GameObject;
class Image;
class RigidBody;
}  // namespace engine

namespace game {

class DerbyModeIGM;

class aiDerbyScript : public engine::Component {
 public:
  engine::Ref<engine::Image> healthImage;
  int Health = 100;
  int DecreasingValue = 10;
  float fillamount = 1.0f;
  engine::Ref<engine::AIDriver> AIControllerScript;
  engine::Ref<engine::CarController> carController;
  engine::Ref<engine::RigidBody> RB;
  std::array<engine::Ref<engine::GameObject>, 4> wheelModels;
  bool vehicleDestroyed = false;
  engine::Ref<engine::GameObject> SmokeBlast;
  engine::Ref<engine::GameObject> Smoke;
  engine::Ref<engine::GameObject> fireSmoke;
  engine::Ref<DerbyModeIGM> gamescript;
  // Seconds until a lasting push counts again; it runs down by the fixed step, fires at 0.1 or
  // less and restarts at 3, or at 5 after a contact ends.
  float time = 3.0f;
  bool PlayerHitting = false;

  void start() override;
  void onCollisionEnter(const engine::Collision& c) override;
  void onCollisionStay(const engine::Collision& c) override;
  void onCollisionExit(const engine::Collision& c) override;
  void onTriggerEnter(const engine::Collision& c) override;
  void onTriggerExit(const engine::Collision& c) override;

  void RemoveCar();
  void Cancelscore();
  void Respawn();

 private:
  static bool playerContact(const engine::Collision& c);
  bool levelEnded() const;
  void damage();
  // A hit of the player's faster than `above`: health lost and the car pushed. False when too slow.
  bool hurtBy(const engine::Collision& c, float above);
  void destroy(const engine::Collision* c, const glm::vec3& push, bool looseWheels, bool detachWheels);
  void backToRoute();

  ContactGrace grace_;
  // The countdown saved when a contact ends, put back if the grace check takes the next one for
  // the same push.
  float timeBeforeBreak_ = 3.0f;
};

}  // namespace game

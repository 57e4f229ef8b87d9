// The driving bot's derby: rams the opponents at speed, backs off to ram again, fetches a repair when low.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/vehicles/VehicleDriver.h"
#include "game/modes/derby/ArenaMap.h"

namespace engine {
class AIDriver;
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class DerbyModeIGM;
class PlayerDerbyScript;
class aiDerbyScript;

// Drives the player's car for the script's autopilot and the headless runs of a derby arena.
// It wins over the other drivers on the car. It finds its way round the arena's walls, ramps
// and crushers on a map of the arena laid when it starts driving.
class DerbyBot : public engine::VehicleDriver {
 public:
  int repairBelow = 71;      // health at which the bot goes for a pickup wherever it lies
  float backOffTime = 1.0f;  // seconds of reverse at most after a ram, for a run-up

  engine::DriveInput drive(engine::CarController& car, double dt) override;
  int priority() const override { return 3; }
  void start() override;
  void onCollisionEnter(const engine::Collision& c) override;

  engine::GameObject* target() const { return target_.get(); }
  const ArenaMap& map() const { return map_; }

 private:
  engine::GameObject* pickTarget();
  engine::GameObject* nearestPickup(float& distance);
  engine::GameObject* bestOpponent() const;
  // An opponent and the parts of it the bot asks for.
  struct Rival {
    engine::Ref<engine::GameObject> car;
    aiDerbyScript* script = nullptr;
    engine::AIDriver* driver = nullptr;
    engine::RigidBody* body = nullptr;
  };
  void meetRivals();
  const Rival* rivalOf(const engine::GameObject* o) const;
  aiDerbyScript* opponentOf(const engine::GameObject* o) const;
  glm::vec3 velocityOf(const engine::GameObject& o) const;
  float opponentScore(const Rival& rival) const;
  bool resetIfHelpless(engine::CarController& car, float step);
  bool gettingNowhere(float step);
  void buildMap();
  glm::vec3 wayTo(const glm::vec3& goal, float step);
  void steerAt(engine::CarController& car, const glm::vec3& aim, engine::DriveInput& in) const;
  float closingSpeed(engine::CarController& car, const engine::GameObject& target) const;
  bool ramWillHurt(engine::CarController& car, const engine::GameObject& target) const;
  bool startRunUp(const engine::GameObject& target);
  bool reverseRoom() const;
  bool swingingRound(engine::CarController& car, const glm::vec3& goal, float step, engine::DriveInput& in);
  bool runningUp(engine::CarController& car, const engine::GameObject& target, float step, engine::DriveInput& in);
  bool backingOff(engine::CarController& car, float step, engine::DriveInput& in);
  void watchForPins(float step);

  engine::Ref<DerbyModeIGM> manager_;
  PlayerDerbyScript* own_ = nullptr;
  std::vector<Rival> rivals_;
  engine::Ref<engine::GameObject> target_;
  engine::Ref<engine::GameObject> lastRammed_;
  double rammedAt_ = -1e9;
  bool ramming_ = false;
  bool rammed_ = false;
  glm::vec3 runUp_{0.0f};
  float runUpFor_ = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> pickups_;
  double pickupsLookedFor_ = -1e9;
  ArenaMap map_;
  bool mapped_ = false;
  std::vector<glm::vec3> route_;
  glm::vec3 routeGoal_{0.0f};
  float replanIn_ = 0.0f;
  float backOff_ = 0.0f;
  bool runUpBack_ = false;  // backing off for a run-up (else out of a pin)
  float stuckFor_ = 0.0f;
  glm::vec3 anchor_{0.0f};  // where the car was when it last got anywhere
  float helpless_ = 0.0f;
  engine::Ref<engine::GameObject> headwayTarget_;
  float nearest_ = 0.0f;
  float headwayFor_ = 0.0f;
  float swing_ = 0.0f;
};

}  // namespace game

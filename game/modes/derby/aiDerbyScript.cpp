// Derby opponent: damage from the player's rams and pushes, the smoke rule, the wreck, falls out of the arena.
#include "game/modes/derby/aiDerbyScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "game/modes/derby/CarWreck.h"
#include "game/modes/derby/DerbyModeIGM.h"

namespace game {

namespace {

constexpr float kRamSpeed = 6.0f;        // a ram below this relative speed does no harm
constexpr float kPushSpeed = 0.01f;      // a sustained push at about any speed does
constexpr float kTickRearm = 3.0f;       // seconds between sustained-contact ticks
constexpr float kTickAfterBreak = 5.0f;  // the first tick after a new contact begins
constexpr float kTopSpeedAfterFall = 20.0f;
constexpr double kRemoveAfter = 5.0;
constexpr double kHittingLingers = 3.0;
const glm::vec3 kRamPush(0.0f, 2.0f, 3.0f);
const glm::vec3 kPushOutPush(0.0f, 4.0f, 3.0f);

const glm::vec3* firstPoint(const engine::Collision& c) {
  return c.contacts.empty() ? nullptr : &c.contacts.front().point;
}

}  // namespace

void aiDerbyScript::start() {
  time = 3.0f;
  engine::GameObject& car = gameObject();
  RB = engine::refTo(car.getComponent<engine::RigidBody>());
  AIControllerScript = engine::refTo(car.getComponent<engine::AIDriver>());
  carController = engine::refTo(car.getComponent<engine::CarController>());
  if (engine::CarController* controller = carController.get()) {
    const auto models = controller->wheelModelObjects();
    for (size_t i = 0; i < models.size(); ++i)
      wheelModels[i] = models[i] ? models[i]->ref() : engine::Ref<engine::GameObject>();
  }
  gamescript = engine::refTo(world().findObjectOfType<DerbyModeIGM>());
}

// A contact whose other body is the player's vehicle.
bool aiDerbyScript::playerContact(const engine::Collision& c) {
  return c.otherBody && c.otherBody->compareTag("Player");
}

bool aiDerbyScript::levelEnded() const {
  const DerbyModeIGM* m = gamescript.get();
  return m && m->GameFinished;
}

void aiDerbyScript::damage() {
  Health -= DecreasingValue;
  fillamount = static_cast<float>(Health) / 100.0f;
  if (engine::Image* bar = healthImage.get()) bar->setFillAmount(fillamount);
}

bool aiDerbyScript::hurtBy(const engine::Collision& c, float above) {
  if (c.relativeSpeed() <= above) return false;
  damage();
  CarWreck::push(RB.get(), kRamPush, CarWreck::pushPoint(gameObject(), firstPoint(c)));
  return true;
}

void aiDerbyScript::onCollisionEnter(const engine::Collision& c) {
  if (levelEnded() || vehicleDestroyed || !playerContact(c)) return;
  if (!grace_.begins(c.otherCollider, world().time().time)) {
    // Only a flicker of a push that goes on: it keeps its tick count and the player's hold.
    time = timeBeforeBreak_;
    cancelInvoke("Cancelscore");
    return;
  }
  engine::AIDriver* driver = AIControllerScript.get();
  if (driver && driver->getAIMode() == engine::AIMode::ChaseTarget) {
    // The chaser has rammed the player: back to its route, and another one is drawn.
    driver->SetAIMode(engine::AIMode::FollowWaypoints);
    if (DerbyModeIGM* m = gamescript.get()) m->StartChasing();
  }
  // Only the player's body counts when a contact begins; a bumper or a loose part does not.
  if (!c.other || c.other->name().find("Player") == std::string::npos) return;
  if (Health <= 0) return destroy(&c, kRamPush, true, false);
  hurtBy(c, kRamSpeed);
  CarWreck::damageSmoke(Health, Smoke.get(), fireSmoke.get());
}

void aiDerbyScript::onCollisionStay(const engine::Collision& c) {
  if (vehicleDestroyed || !playerContact(c)) return;
  if (!PlayerHitting) {
    PlayerHitting = true;
    cancelInvoke("Cancelscore");
  }
  time -= static_cast<float>(world().time().fixedDeltaTime);
  if (time > 0.1f) return;
  time = kTickRearm;
  if (Health <= 0) return destroy(&c, kPushOutPush, true, true);
  if (hurtBy(c, kPushSpeed)) CarWreck::damageSmoke(Health, Smoke.get(), fireSmoke.get());
}

void aiDerbyScript::onCollisionExit(const engine::Collision& c) {
  if (!playerContact(c)) return;
  grace_.ended(c.otherCollider, world().time().time);
  invoke("Cancelscore", kHittingLingers, [this] { Cancelscore(); });
  timeBeforeBreak_ = time;
  time = kTickAfterBreak;
}

void aiDerbyScript::Cancelscore() { PlayerHitting = false; }

void aiDerbyScript::destroy(const engine::Collision* c, const glm::vec3& push, bool looseWheels, bool detachWheels) {
  if (vehicleDestroyed) return;
  vehicleDestroyed = true;
  engine::GameObject& car = gameObject();
  if (c) CarWreck::push(RB.get(), push, CarWreck::pushPoint(car, firstPoint(*c)));
  CarWreck::stop(car, Smoke.get(), SmokeBlast.get());
  if (looseWheels) {
    std::array<engine::GameObject*, 4> models{};
    for (size_t i = 0; i < wheelModels.size(); ++i) models[i] = wheelModels[i].get();
    CarWreck::looseWheels(models, detachWheels);
  }
  if (DerbyModeIGM* m = gamescript.get()) m->RemoveCar(&car);
  invoke("RemoveCar", kRemoveAfter, [this] { RemoveCar(); });
}

void aiDerbyScript::RemoveCar() { world().destroy(&gameObject()); }

void aiDerbyScript::onTriggerEnter(const engine::Collision& c) {
  if (!c.other || !c.other->compareTag("collider")) return;
  // Pushed out by the player (or within 3 s of the push): that counts as destroyed.
  if (PlayerHitting) return destroy(nullptr, glm::vec3(0.0f), false, false);
  Respawn();
}

void aiDerbyScript::Respawn() {
  if (vehicleDestroyed) return;
  engine::AIDriver* driver = AIControllerScript.get();
  engine::GameObject* waypoint = driver ? driver->currentWaypoint() : nullptr;
  if (!waypoint) return;
  if (engine::RigidBody* body = RB.get()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    body->teleport(waypoint->transform().position(), waypoint->transform().rotation());
  } else {
    transform().setPositionAndRotation(waypoint->transform().position(), waypoint->transform().rotation());
  }
}

void aiDerbyScript::onTriggerExit(const engine::Collision&) { backToRoute(); }

void aiDerbyScript::backToRoute() {
  if (engine::AIDriver* driver = AIControllerScript.get()) {
    driver->SetAIMode(engine::AIMode::FollowWaypoints);
    driver->SetAITopSpeed(kTopSpeedAfterFall);
  }
  if (DerbyModeIGM* m = gamescript.get()) m->StartChasing();
}

}  // namespace game

// The player's derby damage: hits, the colour and smoke rules, the wreck, pickups and falls.
#include "game/modes/derby/PlayerDerbyScript.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/CarController.h"
#include "game/modes/derby/CarWreck.h"
#include "game/modes/derby/DerbyModeIGM.h"

namespace game {

namespace {

// Keeps the player's derby health and turns contacts into damage, a repair or the wreck. A
// collision passes damaging, the contact grace and the speed test, then goes to hit while health
// is left and to destroy once it has run out. Triggers lead to repair or to the manager. hit and
// repair change Health first and then set the bar and the smoke from it. start fills the
// references through which the other methods reach the manager, body and wheels.
constexpr float kHitSpeed = 2.0f;  // a contact at this relative speed or below does nothing
constexpr int kHitDamage = 10;
constexpr int kRepair = 40;
constexpr int kFullHealth = 100;
constexpr double kRemoveAfter = 10.0;
const glm::vec3 kWreckPush(0.0f, 3.0f, 3.0f);
constexpr glm::vec4 kYellow(1.0f, 0.92f, 0.016f, 1.0f);

void setColour(engine::Image* bar, const glm::vec4& c) {
  if (bar && bar->color != c) bar->color = c;
}

}  // namespace

void PlayerDerbyScript::start() {
  engine::GameObject& car = gameObject();
  carController = engine::refTo(car.getComponent<engine::CarController>());
  managerScript = engine::refTo(world().findObjectOfType<DerbyModeIGM>());
  RB = engine::refTo(car.getComponent<engine::RigidBody>());
  if (engine::CarController* controller = carController.get()) {
    const auto models = controller->wheelModelObjects();
    for (size_t i = 0; i < models.size(); ++i)
      wheelModels[i] = models[i] ? models[i]->ref() : engine::Ref<engine::GameObject>();
  }
}

// An opponent's body (tagged "opponent" and named so) or anything tagged "destructor".
bool PlayerDerbyScript::damaging(const engine::Collision& c) {
  if (!c.other) return false;
  if (c.other->compareTag("opponent") && c.other->name().find("opponent") != std::string::npos) return true;
  return c.other->compareTag("destructor");
}

// The grace check comes before the speed test, so a slow contact is also passed to it. From 100,
// ten hits bring Health to 0 and the eleventh calls destroy instead of hit, so a car at 0 can
// still be repaired by a pickup.
void PlayerDerbyScript::onCollisionEnter(const engine::Collision& c) {
  if (!damaging(c) || !grace_.begins(c.otherCollider, world().time().time) || c.relativeSpeed() <= kHitSpeed) return;
  if (Health < 1) return destroy(c);
  hit();
}

void PlayerDerbyScript::onCollisionExit(const engine::Collision& c) {
  if (damaging(c)) grace_.ended(c.otherCollider, world().time().time);
}

void PlayerDerbyScript::hit() {
  if (DerbyModeIGM* m = managerScript.get()) m->showCarckPanel();
  Health -= kHitDamage;
  showHealth(false);
  CarWreck::damageSmoke(Health, Smoke.get(), fireSmoke.get());
}

// At 60 the bar is filled to 0.6 and turns yellow, at 40 it turns red. Above 60 only a repair sets
// a colour: 30 + 40 = 70 brings green back, while a hit down to 70 leaves the colour alone.
void PlayerDerbyScript::showHealth(bool repairing) {
  DerbyModeIGM* m = managerScript.get();
  engine::Image* bar = m ? m->HealthImage.get() : nullptr;
  if (!bar) return;
  bar->setFillAmount(static_cast<float>(Health) / 100.0f);
  if (Health <= 40)
    setColour(bar, DerbyModeIGM::kRed);
  else if (Health <= 60)
    setColour(bar, kYellow);
  else if (repairing)
    setColour(bar, DerbyModeIGM::kGreen);
}

void PlayerDerbyScript::destroy(const engine::Collision& c) {
  // Further contacts in the ten seconds before removal would otherwise push the wreck and report
  // the failure again.
  if (vehicleDestroyed) return;
  vehicleDestroyed = true;
  engine::GameObject& car = gameObject();
  const glm::vec3* point = c.contacts.empty() ? nullptr : &c.contacts.front().point;
  CarWreck::push(RB.get(), kWreckPush, CarWreck::pushPoint(car, point));
  CarWreck::stop(car, Smoke.get(), SmokeBlast.get());
  std::array<engine::GameObject*, 4> models{};
  for (size_t i = 0; i < wheelModels.size(); ++i) models[i] = wheelModels[i].get();
  CarWreck::looseWheels(models, false);
  invoke("RemoveCar", kRemoveAfter, [this] { RemoveCar(); });
  if (DerbyModeIGM* m = managerScript.get()) m->MissionFail();
}

void PlayerDerbyScript::RemoveCar() { world().destroy(&gameObject()); }

void PlayerDerbyScript::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other) return;
  if (other->compareTag("collider")) {
    if (DerbyModeIGM* m = managerScript.get()) m->playerHit();
  } else if (other->compareTag("life")) {
    repair(*other);
  }
}

void PlayerDerbyScript::repair(engine::GameObject& pickup) {
  pickup.setActive(false);
  if (DerbyModeIGM* m = managerScript.get()) m->startSpawnHealthObj();
  Health = std::min(Health + kRepair, kFullHealth);
  showHealth(true);
  const bool smoking = Health > 20 && Health <= 40;
  const bool burning = Health <= 20;
  // Both effects are set each time, so a repair also switches off what no longer applies: 0 + 40 =
  // 40 keeps smoke alone, 10 + 40 = 50 clears both.
  if (engine::GameObject* s = Smoke.get()) s->setActive(smoking);
  if (engine::GameObject* f = fireSmoke.get()) f->setActive(burning);
}

}  // namespace game

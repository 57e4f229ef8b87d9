// Mid-air levelling: drag and frozen spin while the roll is slerped out.
#include "game/modes/stunt/AIStuntControl.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BodyConstraints.h"
#include "engine/physics/RigidBody.h"
#include "game/modes/stunt/IngameManager.h"
#include "game/modes/stunt/PlayerContact.h"

namespace game {

// Levels the player's car after it leaves a trigger zone. The car is looked up 3.5 s after the
// start, and until then exits are ignored. An exit raises the drag, freezes the physical rotation
// and sets InAirBool, which lets each physics step turn the roll towards zero until a delayed call
// restores the body.
void AIStuntControl::start() {
  if (!GM) GM = engine::refTo(world().findObjectOfType<IngameManager>());
  invoke("PlayerObject", 3.5, [this] { PlayerObject(); });
}

void AIStuntControl::PlayerObject() {
  const engine::Scene* active = world().activeScene();
  engine::GameObject* car = nullptr;
  if (active && active->name() == "Game") {
    if (IngameManager* gm = GM.get()) car = gm->Player.get();
  } else {
    car = world().findWithTag("Player");
  }
  AiBoatObj = car ? car->ref() : engine::Ref<engine::GameObject>();
  // Without a car both references become empty, which switches off the trigger and the levelling.
  AIBoatRig = engine::refTo(car ? car->getComponent<engine::RigidBody>() : nullptr);
}

void AIStuntControl::onTriggerExit(const engine::Collision& c) {
  engine::RigidBody* body = AIBoatRig.get();
  if (!isPlayerContact(c) || !body) return;
  body->setDrag(0.5f);
  // Physics may not spin the car while fixedUpdate() writes its rotation directly.
  body->setConstraints(engine::BodyConstraints::freezeAllRotation());
  InAirBool = true;
}

void AIStuntControl::fixedUpdate() {
  engine::GameObject* car = AiBoatObj.get();
  if (!InAirBool || !car) return;
  engine::Transform& t = car->transform();
  const glm::vec3 e = t.eulerAngles();
  // The target keeps pitch and yaw and drops only the roll. A step of 0.02 s covers 2% of the
  // remaining turn.
  const glm::quat level = engine::Transform::quatFromEuler({e.x, e.y, 0.0f});
  t.setLocalRotation(glm::slerp(t.localRotation(), level, static_cast<float>(world().time().fixedDeltaTime)));
  invoke("DelayBoolFalses", 1.0, [this] { DelayBoolFalses(); });
}

void AIStuntControl::DelayBoolFalses() {
  if (engine::RigidBody* body = AIBoatRig.get()) {
    body->setDrag(0.05f);
    body->setConstraints(engine::BodyConstraints::none());
  }
  InAirBool = false;
}

}  // namespace game

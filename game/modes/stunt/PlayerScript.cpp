// Player vehicle rules on stunt tracks: path progress, volumes, obstacles and respawns.
#include "game/modes/stunt/PlayerScript.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/foundation/Keys.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/stunt/CameraShake.h"
#include "game/modes/stunt/IngameManager.h"
#include "game/modes/stunt/animationHandler.h"

namespace game {

namespace {

constexpr float kHurdleShakeSpeed = 50.0f;

// Gives false when there is no active scene, so callers need no null check of their own.
bool activeScene(const engine::World& w, const char* name) {
  const engine::Scene* s = w.activeScene();
  return s && s->name() == name;
}

}  // namespace

// --- Start ---------------------------------------------------------------------------------

void PlayerScript::start() {
  carController = engine::refTo(gameObject().getComponent<engine::CarController>());
  RB = engine::refTo(gameObject().getComponent<engine::RigidBody>());
  // The manager has to be found first, because the level's checkpoints and the banner image are
  // both read through it. Without a manager or level, PathGroup keeps the value it already had.
  managerScript = engine::refTo(world().findObjectOfType<IngameManager>());
  if (IngameManager* m = managerScript.get())
    if (LevelDataScript* level = m->levelscript.get()) PathGroup = level->checkpoints;
  // Must follow the PathGroup assignment above, so that the path comes from this level's
  // checkpoints.
  buildPath();
  findSceneObjects();
  if (IngameManager* m = managerScript.get()) CHeckPointImage = m->CHeckPointImage;
  SceneObjects::show(CHeckPointImage, false);
}

// Looks objects up by name once, from start. SecondCam is hidden here, while ActionCam keeps
// whatever state the scene gave it.
void PlayerScript::findSceneObjects() {
  SecondCam = SceneObjects::byName(world(), "SecondCam");
  ActionCam = SceneObjects::byName(world(), "ActionCam");
  mainCamera = SceneObjects::byName(world(), "MainCamera");
  Window = SceneObjects::byName(world(), "Window");
  SceneObjects::show(SecondCam, false);
}

// --- Each frame --------------------------------------------------------------------------------

void PlayerScript::update() {
  NextPoint();
  if (shatterprefab) ThrowForward();
  if (ExplodeDrumsbool) ExplodeDrums();
}

void PlayerScript::NextPoint() {
  IngameManager* m = managerScript.get();
  // The banner says a gate was passed.
  if (passGate(m ? m->levelscript.get() : nullptr)) ShowingCheckPoint();
}

void PlayerScript::ShowingCheckPoint() {
  SceneObjects::show(CHeckPointImage, true);
  // Drops the timer of an earlier gate. With gates at 0 s and 1.5 s, the first timer would
  // otherwise hide the second banner at 2 s; now it stays until 3.5 s.
  cancelInvoke("HidingCHeckPointImage");
  invoke("HidingCHeckPointImage", 2.0, [this] { HidingCHeckPointImage(); });
}

void PlayerScript::HidingCHeckPointImage() { SceneObjects::show(CHeckPointImage, false); }

// --- Volumes -----------------------------------------------------------------------------------------

bool PlayerScript::firstContactThisStep(const engine::GameObject* other) {
  // Physics time is the stamp, so callbacks within one step share it. Triggers and solid
  // collisions use the same contacts_ record.
  return contacts_.first(other, world().time().fixedTime);
}

void PlayerScript::showMainCamera(bool on) { SceneObjects::show(mainCamera, on); }

// Tag tests and name tests are mostly independent ifs, so one volume can trigger several effects,
// for example a tag action and a camera switch by name.
void PlayerScript::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other || !firstContactThisStep(other)) return;
  IngameManager* m = managerScript.get();
  if (other->compareTag("finish")) {
    // Driving is switched off before the manager hears of the finish, and also when there is no
    // manager.
    if (engine::CarController* car = carController.get()) car->SetDrivingEnabled(false);
    if (m) m->LevelFinished();
  } else if (other->compareTag("collider")) {
    Respawn();
  }
  const std::string& name = other->name();
  if (name == "CameraController") {
    SceneObjects::show(SecondCam, true);
    showMainCamera(false);
  }
  if (name == "CameraController2") {
    SceneObjects::show(SecondCam, false);
    showMainCamera(true);
  }
  if (name == "ActionCamTrigger") {
    SceneObjects::show(ActionCam, true);
    showMainCamera(false);
    // Slow motion lasts until HideThisActionCam, which sets the scale to 1.0 rather than to a
    // remembered value.
    world().time().timeScale = 0.3;
    invoke("HideThisActionCam", 2.0, [this] { HideThisActionCam(); });
  }
  if (other->compareTag("animate")) launch(*other);
  if (other->compareTag("BoxExplode")) {
    world().destroy(other);
    Explode(*other);
  }
  if (name == "Window") breakWindow();
  if (other->compareTag("Fuel")) {
    if (m) m->IncreasingFuelOfCar();
    other->setActive(false);
  }
}

void PlayerScript::HideThisActionCam() {
  SceneObjects::show(ActionCam, false);
  showMainCamera(true);
  world().time().timeScale = 1.0;
}

void PlayerScript::breakWindow() {
  engine::GameObject* pane = Window.get();
  if (!pane) return;
  // The body is added only when missing, so a repeated contact does not give the pane a second
  // one.
  if (!pane->getComponent<engine::RigidBody>()) pane->addComponent<engine::RigidBody>();
  if (auto* effect = pane->getComponent<engine::BreakableWindow>()) effect->breakPane();
}

// --- Stunt launchers -----------------------------------------------------------------------------------

void PlayerScript::launch(engine::GameObject& launcher) {
  IngameManager* m = managerScript.get();
  // Without a manager N is 0, so none of the level limits below apply.
  const int N = m ? m->currentLevel : 0;
  const int v = Prefs(world()).get(keys::selectedVehicle);
  animationHandler* h = launcher.getComponent<animationHandler>();
  // Older vehicles lose the launcher's lift from some level on.
  if (N >= 4 && v == 0) {
    // Only the lift is withheld here: h is still read below, so a launcher with changeCamera
    // starts its camera ride anyway.
    launcher.setActive(false);
  } else if ((N >= 6 && v == 1) || (N >= 8 && v == 2)) {
    // keeps freeze and usevelocity as they are
  } else if (h) {
    // These flags are only stored now; removeWaypoint acts on them when the stunt ends. For
    // example, vehicle 1 gets them on level 5 but not on level 6.
    freeze = h->freeze;
    usevelocity = h->UseVelocity;
    spdlog::info("Animate");
  }
  if (h && h->changeCamera) {
    changed = true;
    engine::GameObject* cam = mainCamera.get();
    engine::GameObject* mount = h->cameraObj.get();
    if (cam && mount) cam->attachTo(*mount, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Following is turned off so the chase camera does not compete with the mount for the camera's
    // pose.
    if (engine::ChaseCamera* chase = m ? m->CarCamera.get() : nullptr) chase->SetCameraFollowing(false);
    for (auto* r : {&h->cameraObj, &h->camobj2}) {
      // Hiding first matters for a mount that is already active: showing it alone would be no new
      // activation, and its sweep would not replay.
      SceneObjects::show(*r, false);
      SceneObjects::show(*r, true);
    }
  } else {
    changed = false;
  }
  if (m) m->HideObjects();
}

// The closing half of launch: it gives the camera back, shows the hidden objects again and spends
// the stored flags.
void PlayerScript::removeWaypoint() {
  IngameManager* m = managerScript.get();
  // The camera is detached only if the last launch took it over; otherwise its parent and follow
  // state are left alone.
  if (changed) {
    if (engine::GameObject* cam = mainCamera.get()) cam->setParent(nullptr);
    spdlog::info("Camera Free");
    if (engine::ChaseCamera* chase = m ? m->CarCamera.get() : nullptr) chase->SetCameraFollowing(true);
  }
  changed = false;
  if (m) m->ShowObjects();
  engine::RigidBody* body = RB.get();
  // Stopping comes before the push, so with both flags set the vehicle leaves along its own
  // forward axis without its old speed.
  if (freeze && body) body->setVelocity(glm::vec3(0.0f));
  if (usevelocity && body) body->addRelativeForce(glm::vec3(0.0f, 0.0f, 500.0f), engine::ForceMode::Acceleration);
  // Cleared so that a later launch which leaves the flags untouched ends without a stop or a push.
  freeze = false;
  usevelocity = false;
}

// --- Respawn ---------------------------------------------------------------------------------------------

void PlayerScript::Respawn() {
  IngameManager* m = managerScript.get();
  if (m && activeScene(world(), "Game")) m->ReactivateMoveUpwards();
  // Runs before the checkpoint test, so the vehicle is stopped even when there is no point to
  // return to.
  halt(RB.get());
  engine::GameObject* p = lastPointReached();
  if (!p) return;
  transform().setPositionAndRotation(p->transform().position(), p->transform().rotation());
  // Moves the camera along with the vehicle, so it need not travel the whole way back; its
  // rotation is unchanged.
  if (engine::GameObject* cam = mainCamera.get()) cam->transform().setPosition(p->transform().position());
}

// --- Obstacles -------------------------------------------------------------------------------------------

void PlayerScript::onCollisionEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other || !firstContactThisStep(other)) return;
  if (other->compareTag("BoxExplode")) {
    world().destroy(other);
    Explode(*other);
  } else if (other->compareTag("Drums")) {
    // Only raises the flag; the pushing is done by ExplodeDrums from update.
    ExplodeDrumsbool = true;
  } else if (other->compareTag("Hurdel")) {
    engine::CarController* car = carController.get();
    engine::GameObject* cam = mainCamera.get();
    if (car && cam && car->GetSpeed() > kHurdleShakeSpeed)
      if (auto* shake = cam->getComponent<CameraShake>()) shake->ShakeIt();
  }
}

void PlayerScript::Explode(engine::GameObject& hit) {
  if (ShatterBox.empty()) return;
  // The pieces appear where the box stood but turned like the vehicle, not like the box.
  engine::GameObject* pieces = world().instantiate(ShatterBox.name, hit.transform().position(), transform().rotation());
  shatterprefab = pieces ? pieces->ref() : engine::Ref<engine::GameObject>();
  // New pieces need their own removal, so ThrowForward may schedule once more.
  shatterRemovalScheduled_ = false;
}

std::vector<engine::GameObject*> PlayerScript::objectsAround() const {
  std::vector<engine::GameObject*> out;
  engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
  if (!physics) return out;
  // Half extents: a vehicle of scale 1 searches a box 4 units wide on each axis. The result has
  // one entry per collider, so an object with two overlapping colliders is listed twice.
  const glm::vec3 half = transform().localScale() * 2.0f;
  for (engine::Collider* c : physics->overlapBox(transform().position(), half)) out.push_back(&c->gameObject());
  return out;
}

void PlayerScript::ThrowForward() {
  const glm::vec3 push = transform().forward() * 8.0f;
  // Only a body on the collider's own object is pushed here, unlike ExplodeDrums, which goes
  // through the attached body.
  for (engine::GameObject* o : objectsAround())
    if (auto* body = o->getComponent<engine::RigidBody>()) body->addForce(push, engine::ForceMode::Impulse);
  if (!shatterRemovalScheduled_) {
    // Scheduled once: the pieces go 2 s after the box broke.
    world().destroy(shatterprefab.get(), 2.0);
    shatterRemovalScheduled_ = true;
  }
}

void PlayerScript::ExplodeDrums() {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
  if (!physics) return;
  const glm::vec3 push = transform().forward() * 1.2f;
  // Remembers bodies already pushed in this call: a drum with three colliders gets one impulse of
  // 1.2, not 3.6.
  std::vector<engine::RigidBody*> pushed;
  for (engine::Collider* c : physics->overlapBox(transform().position(), transform().localScale() * 2.0f)) {
    engine::RigidBody* body = c->attachedBody();
    if (!body || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    body->addForce(push, engine::ForceMode::Impulse);
  }
}

}  // namespace game

// A car of the online race: path points and checkpoint markers on every copy; finish, respawn, cameras and the window
// for the own car.
#include "game/multiplayer/MultiPlayerRaceScript.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/NetworkClient.h"
#include "engine/platform/NetworkView.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/foundation/LevelDataScript.h"
#include "game/foundation/SceneObjects.h"
#include "game/multiplayer/MultiplayerManager.h"

namespace game {

namespace {

// Follows one car round the track on each client. The start step gathers the scene objects and
// builds the path; after that update tests the current path point, and reaching it hides its
// marker and moves the target on. Trigger volumes act on the owned car alone. Crossing the finish
// sends two messages: one through the car's view, recording on the manager which side finished,
// then one through the manager's view, which shows the result from that record.
constexpr double kCheckpointImageSeconds = 2.0;

}  // namespace

engine::NetworkView* MultiPlayerRaceScript::view() const { return gameObject().getComponent<engine::NetworkView>(); }

// A car without a network view counts as own, so it keeps its controller and reacts to volumes.
bool MultiPlayerRaceScript::isOwn() const {
  const engine::NetworkView* v = view();
  return !v || v->isMine();
}

void MultiPlayerRaceScript::start() {
  if (!carController) carController = engine::refTo(gameObject().getComponent<engine::CarController>());
  // The owner drives and simulates its car; this copy is moved by its states only.
  if (!isOwn())
    if (engine::CarController* car = carController.get()) car->setEnabled(false);
  // Inside this class the field hides the type of the same name, so the type has to be written as
  // game::LevelDataScript.
  if (!LevelDataScript) LevelDataScript = engine::refTo(world().findObjectOfType<game::LevelDataScript>());
  manager();
  // A PathGroup that is already set is kept; otherwise the track's checkpoints are used. This
  // comes before buildPath so that the path has its source.
  if (game::LevelDataScript* track = LevelDataScript.get(); track && !PathGroup) PathGroup = track->checkpoints;
  buildPath();
  SecondCam = SceneObjects::byName(world(), "SecondCam");
  SceneObjects::show(SecondCam, false);
  MainCamera = SceneObjects::byName(world(), "MainCamera");
  Window = SceneObjects::byName(world(), "Window");
  SceneObjects::show(CHeckPointImage, false);
}

void MultiPlayerRaceScript::update() {
  if (targetReached()) reachPoint();
}

void MultiPlayerRaceScript::reachPoint() {
  if (counter > 0) {
    SceneObjects::show(CHeckPointImage, true);
    invoke("HidingCHeckPointImage", kCheckpointImageSeconds, [this] { HidingCHeckPointImage(); });
    if (game::LevelDataScript* track = LevelDataScript.get()) {
      // Marker indices run one behind path points: with a gate over every third point, reaching
      // point 3 hides marker 2. The test for counter above 0 keeps the subtraction from going
      // negative before the unsigned cast.
      const auto marker = static_cast<std::size_t>(counter - 1);
      if (marker < track->CheckPointsArea.size()) SceneObjects::show(track->CheckPointsArea[marker], false);
    }
  }
  // Comes last because the marker lookup needs the counter of the point just reached.
  moveOn();
}

void MultiPlayerRaceScript::HidingCHeckPointImage() { SceneObjects::show(CHeckPointImage, false); }

// --- The own car's volumes -----------------------------------------------------------------------

void MultiPlayerRaceScript::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other || !isOwn()) return;
  if (other->compareTag("finish")) {
    crossFinish();
  } else if (other->compareTag("collider")) {
    Respawn();
  }
  // The name tests are a separate chain from the tag tests, so one volume can act through both its
  // tag and its name.
  if (other->name() == "CameraController") {
    SceneObjects::show(SecondCam, true);
    SceneObjects::show(MainCamera, false);
  } else if (other->name() == "CameraController2") {
    SceneObjects::show(SecondCam, false);
    SceneObjects::show(MainCamera, true);
  }
  if (other->name() == "Window") breakWindow();
}

void MultiPlayerRaceScript::crossFinish() {
  // The grid lies beyond the line: only a car that has been round the track finishes, and once.
  if (finished_ || !lapComplete()) return;
  // Set before the network checks, so if the client or view is missing, the error is logged once
  // and later crossings do nothing.
  finished_ = true;
  if (engine::CarController* car = carController.get()) car->SetDrivingEnabled(false);
  engine::NetworkClient* net = world().service<engine::NetworkClient>();
  engine::NetworkView* own = view();
  if (!net || !own) return spdlog::error("MultiPlayerRaceScript: no network client or view to report the finish");
  // Sent before FinishLineReached, because the manager picks the winner from the flag this message
  // sets.
  net->rpc(*own, net->isMasterClient() ? "FinishLevelMaster" : "FinishLevelClient");
  MultiplayerManager* m = manager();
  engine::NetworkView* managerView = m ? m->gameObject().getComponent<engine::NetworkView>() : nullptr;
  if (managerView) net->rpc(*managerView, "FinishLineReached");
}

void MultiPlayerRaceScript::Respawn() {
  halt(gameObject().getComponent<engine::RigidBody>());
  // Before the first path point is passed there is no earlier one: the car only stops.
  engine::GameObject* back = lastPointReached();
  if (!back) return;
  transform().setPositionAndRotation(back->transform().position(), back->transform().rotation());
  if (engine::GameObject* target = Target.get()) {
    // When the two points coincide there is no direction to face, so the car keeps the rotation of
    // the point it returned to.
    const glm::vec3 ahead = target->transform().position() - back->transform().position();
    if (glm::length(ahead) > 1e-4f) transform().lookAt(target->transform().position());
  }
  // The car has just jumped, so the chase camera is placed at once instead of travelling after it.
  if (MultiplayerManager* m = manager())
    if (engine::ChaseCamera* chase = m->chaseCamera.get()) chase->snapToTarget();
}

void MultiPlayerRaceScript::breakWindow() {
  engine::GameObject* pane = Window.get();
  if (!pane) return;
  // A body is added just when the pane has none, so a second hit does not add another.
  if (!pane->getComponent<engine::RigidBody>()) pane->addComponent<engine::RigidBody>();
  if (auto* effect = pane->getComponent<engine::BreakableWindow>()) effect->breakPane();
}

// --- Messages ------------------------------------------------------------------------------------

MultiplayerManager* MultiPlayerRaceScript::manager() {
  // A report may reach a copy made this very frame, before it started.
  if (!multiplayercontroller) multiplayercontroller = engine::refTo(world().findObjectOfType<MultiplayerManager>());
  return multiplayercontroller.get();
}

void MultiPlayerRaceScript::FinishLevelMaster() {
  if (MultiplayerManager* m = manager()) m->MasterhitFinishLineFirstbool = true;
}

void MultiPlayerRaceScript::FinishLevelClient() {
  if (MultiplayerManager* m = manager()) m->MasterhitFinishLineFirstbool = false;
}

}  // namespace game

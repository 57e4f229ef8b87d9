// The player car in a race: respawn path, respawn volumes, boosters, the breakable window.
#include "game/modes/race/PlayerRaceScript.h"

#include <spdlog/spdlog.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/foundation/SceneObjects.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

// The race controller sets up the level before it spawns the player, so the level's checkpoints
// are already filled in here. They have to be in PathGroup before buildPath() runs.
void PlayerRaceScript::start() {
  if (!managerScript) managerScript = engine::refTo(world().findObjectOfType<RaceModeIGM>());
  if (RaceModeIGM* m = managerScript.get())
    if (LevelDataRaceModeScript* level = m->level(); level && level->checkpoints) PathGroup = level->checkpoints;
  buildPath();
  RB = engine::refTo(gameObject().getComponent<engine::RigidBody>());
  CarRespawn = 0;
  SecondCam = SceneObjects::byName(world(), "SecondCam");
  if (engine::GameObject* cam = SecondCam.get()) cam->setActive(false);
  Window = SceneObjects::byName(world(), "Window");
}

void PlayerRaceScript::update() {
  if (targetReached()) moveOn();
}

void PlayerRaceScript::Respawn() {
  RaceModeIGM* m = managerScript.get();
  if (m && m->GameFinished) return;
  // Counted even when no path point has been reached yet; ResetCar() in the race controller adds
  // to the same count.
  ++CarRespawn;
  halt(RB.get());
  // Before the first path point is reached there is no earlier one: the car only stops.
  engine::GameObject* back = lastPointReached();
  if (!back) return;
  const glm::vec3 at = back->transform().position();
  transform().setPosition(at);
  if (engine::ChaseCamera* chase = m ? m->chaseCamera.get() : nullptr) chase->transform().setPosition(at);
  if (engine::GameObject* target = Target.get()) {
    // Two points at the same place give no direction to look in, so the car then keeps its
    // heading.
    const glm::vec3 ahead = target->transform().position() - at;
    if (glm::length(ahead) > 1e-4f) transform().lookAt(target->transform().position());
  }
}

void PlayerRaceScript::onTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.other;
  if (!other) return;
  RaceModeIGM* m = managerScript.get();
  if (other->compareTag("collider") && m && !m->GameFinished) {
    // Three respawns bring the count to 3, so the fourth volume entered calls LevelFail(), zeroes
    // the count and respawns, which leaves it at 1; the next call comes at the seventh.
    // LevelFail() does not end the race, so the car is put back all the same.
    if (CarRespawn > 2) {
      m->LevelFail();
      spdlog::info("kjhaskdjh");
      CarRespawn = 0;
    }
    Respawn();
  }
  if (other->name() == "Window") {
    if (engine::GameObject* pane = Window.get()) {
      if (!pane->getComponent<engine::RigidBody>()) pane->addComponent<engine::RigidBody>();
      if (auto* effect = pane->getComponent<engine::BreakableWindow>()) effect->breakPane();
    }
  }
  if (other->name() == "Booster") {
    if (m) m->UseNitro();
    // Each booster ends its own boost: a second one within the 3 s does not extend it.
    invoke("MakingNitroFalse@" + std::to_string(++boosts_), 3.0, [this] { MakingNitroFalse(); });
  }
}

// Stops whichever boost is on, not just the one whose timer ran out: with boosters entered at 0 s
// and 2 s, nitro ends at 3 s and the call at 5 s finds it already off.
void PlayerRaceScript::MakingNitroFalse() {
  if (RaceModeIGM* m = managerScript.get()) m->UseNitroStop();
}

}  // namespace game

// Level sky: the second sky material for some levels, turning 2 degrees a second.
#include "game/presentation/RandomSkyScript.h"

#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "game/foundation/LevelController.h"

namespace game {

namespace {

// The first enabled sky of the active scene is the one drawn.
engine::Skybox* skyOf(const engine::World& w) {
  engine::Scene* active = w.activeScene();
  engine::Skybox* found = nullptr;
  w.forEachObject([&](engine::GameObject& o) {
    // The walk cannot stop early, so once a sky is found the remaining objects are passed over and
    // the first one visited wins.
    if (found || o.scene() != active) return;
    if (auto* s = o.getComponent<engine::Skybox>(); s && s->isActiveAndEnabled()) found = s;
  });
  return found;
}

}  // namespace

engine::Skybox* RandomSkyScript::sky() {
  // A failed lookup leaves the reference empty, so the next call searches again.
  if (!sky_) sky_ = engine::refTo(skyOf(world()));
  return sky_.get();
}

void RandomSkyScript::start() {
  if (!GM) GM = engine::refTo(world().findObjectOfType<LevelController>());
  const engine::Scene* active = world().activeScene();
  if (active && active->name() == "Game")
    invoke("SetSkyBoxAccordingToLevel", 0.1, [this] { SetSkyBoxAccordingToLevel(); });
}

void RandomSkyScript::SetSkyBoxAccordingToLevel() {
  LevelController* gm = GM.get();
  engine::Skybox* sky = this->sky();
  if (!gm || !sky) return;
  const int level = gm->currentLevel;
  if (level == 1 || level == 2 || level == 5) sky->material = SkyboxObj2;
}

void RandomSkyScript::lateUpdate() {
  engine::Skybox* sky = this->sky();
  auto* library = world().service<engine::MaterialLibrary>();
  if (!sky || sky->material.empty() || !library) return;
  // A library keeps its materials for the run: the one found for a name stays that name's
  // while the library is the same one.
  if (world().servicesVersion() != turnedWith_ || !turned_ || sky->material != turnedName_) {
    turned_ = library->get(sky->material);
    turnedWith_ = world().servicesVersion();
    turnedName_ = sky->material;
  }
  turned_->rotation = static_cast<float>(world().time().time * 2.0);
}

}  // namespace game

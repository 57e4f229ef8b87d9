// Level data of a stunt, bike or online track: picks the fuel gauge of the running mode scene.
#include "game/foundation/LevelDataScript.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

engine::Image* fuelBarOfScene(const engine::World& w) {
  engine::GameObject* bar = w.findAnywhere("FuelBar");
  return bar ? bar->getComponent<engine::Image>() : nullptr;
}

}  // namespace

void LevelDataScript::start() {
  const engine::Scene* active = world().activeScene();
  if (active && active->name() == "Game") {
    FuelImg = engine::refTo(fuelBarOfScene(world()));
  } else if (!FuelImg) {
    // A level scene serves every mode scene and cannot point into them; the hurdle scene's
    // gauge carries the same name.
    FuelImg = engine::refTo(fuelBarOfScene(world()));
  }
  // Only the stunt and hurdle scenes burn fuel; the bike levels use the same data without it.
  const bool burnsFuel = active && (active->name() == "Game" || active->name() == "HurdelMode");
  if (!FuelImg && burnsFuel) spdlog::warn("LevelDataScript: no fuel gauge in scene {}", active->name());
}

const engine::Ref<engine::GameObject>* LevelDataScript::gateAt(int point) const {
  if (point < 1 || point > static_cast<int>(CheckPointsArea.size())) return nullptr;
  const engine::Ref<engine::GameObject>& gate = CheckPointsArea[static_cast<size_t>(point - 1)];
  return gate ? &gate : nullptr;
}

}  // namespace game

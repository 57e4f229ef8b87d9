// Fuzz target: one input read as a scene file and as a template file (which may include itself).
#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  fuzz_support::clearScratch();
  const auto content = fuzz_support::scratch();
  fuzz_support::writeFile(content / "templates" / "fuzz" / "Input.json", data, size);
  // A new world for every input, so no template stays cached from the one before.
  engine::World world(engine::WorldConfig{content, 1});
  engine::registerEngineTypes(world.registry());
  game::registerGameTypes(world.registry());
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!doc.is_discarded()) {
    try {
      world.loader().buildSceneFromJson(doc, "Input", "Input.json", 0);
    } catch (const engine::LoadError&) {
    }
  }
  try {
    world.loader().buildTemplate("fuzz/Input");
  } catch (const engine::LoadError&) {
  }
  return 0;
}

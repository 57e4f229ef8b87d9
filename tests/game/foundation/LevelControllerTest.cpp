// The shared level flow: every level controller takes the shared fields and operations from one registration.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/foundation/LevelController.h"

namespace {

class LevelControllerTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelControllerTypes, InheritTheSharedFieldsAndOperations) {
  engine::TypeRegistry registry;
  engine::registerEngineTypes(registry);
  game::registerGameTypes(registry);
  const engine::TypeInfo* shared = registry.find("LevelController");
  const engine::TypeInfo* mode = registry.find(GetParam());
  ASSERT_TRUE(shared && mode);
  for (const auto& [name, fn] : shared->fields) EXPECT_TRUE(mode->fields.count(name)) << GetParam() << "." << name;
  for (const auto& [name, op] : shared->operations)
    EXPECT_TRUE(mode->operations.count(name)) << GetParam() << "." << name;
  // The controller made from the registry is one of the shared flow.
  auto made = registry.create(GetParam());
  EXPECT_NE(dynamic_cast<game::LevelController*>(made.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelControllerTypes,
                         ::testing::Values("IngameManager", "RaceModeIGM", "BikeModeManager"));

}  // namespace

// A watched settings key is read again exactly when the store could hold something new: a flag
// raised between two frames is never missed, and frames in which nothing changed read nothing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "game/foundation/SettingsPoll.h"

namespace {

TEST(SettingsPoll, IsDueAfterEveryChangeOfTheStoreAndOnlyThen) {
  engine::World world(engine::WorldConfig{"", 1});
  game::SettingsPoll poll;
  EXPECT_TRUE(poll.due(world));  // no store: every frame reads (and finds 0)
  EXPECT_TRUE(poll.due(world));

  auto store = std::make_shared<engine::SettingsStore>();
  world.setService(store);
  EXPECT_TRUE(poll.due(world));  // a store that was not there
  EXPECT_FALSE(poll.due(world));
  store->setInt("RewardWacthed", 1);  // a new key
  EXPECT_TRUE(poll.due(world));
  EXPECT_FALSE(poll.due(world));
  store->setInt("RewardWacthed", 1);  // the same value: nothing to read
  EXPECT_FALSE(poll.due(world));
  store->setInt("RewardWacthed", 0);  // changed
  EXPECT_TRUE(poll.due(world));
  store->deleteAll();
  EXPECT_TRUE(poll.due(world));
  EXPECT_FALSE(poll.due(world));

  // Another store in its place, even one that has seen as many changes.
  auto other = std::make_shared<engine::SettingsStore>();
  world.setService(other);
  EXPECT_TRUE(poll.due(world));
  EXPECT_FALSE(poll.due(world));
}

}  // namespace

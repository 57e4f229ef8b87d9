// The progress rule only ever raises a mode's progress key, and never past the last level.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Prefs.h"

using namespace game;

namespace {
struct ProgressCase {
  int stored;
  int completed;
  int levelCount;
  int expected;
  bool written;
};
}  // namespace

TEST(LevelProgressTest, RaisesToTheNextLevelOnlyWhenThatOpensSomethingNew) {
  const ProgressCase cases[] = {
      {0, 1, 11, 2, true},      // first clear of level 1
      {0, 3, 11, 4, true},      // stunt level 3 the first time
      {4, 3, 11, 4, false},     // and the second time
      {7, 2, 11, 7, false},     // replaying an old level
      {9, 9, 11, 10, true},     // the last-but-one level opens the last
      {10, 10, 11, 10, false},  // the last level writes nothing
      {0, 5, 6, 0, false},      // the last bike level (0 … 5)
      {0, 0, 6, 1, true},       // bike level 0 opens level 1
      {-5, 1, 11, 2, true},     // a damaged negative value is repaired upwards
      {999, 1, 11, 999, false},
  };
  for (const auto& c : cases) {
    engine::SettingsStore store;
    store.setInt("UnlockedLevels", c.stored);
    Prefs prefs(&store);
    EXPECT_EQ(LevelProgress::raise(prefs, "UnlockedLevels", c.completed, c.levelCount), c.written)
        << "stored " << c.stored << ", completed " << c.completed;
    EXPECT_EQ(store.getInt("UnlockedLevels", 0), c.expected) << "stored " << c.stored << ", completed " << c.completed;
  }
}

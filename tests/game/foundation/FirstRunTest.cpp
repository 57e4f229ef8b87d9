// The first-run initialisation writes exactly its keys and keeps everything bought or earned.
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/SettingsStore.h"
#include "game/foundation/FirstRun.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

using namespace game;

namespace {

// Spells out the expected keys independently of FirstRun. For 11 vehicles that is 3 general keys,
// 10 applied paints and 10 x 7 owned paints, 83 in all.
std::map<std::string, int> expectedFirstRunKeys(int vehicles) {
  std::map<std::string, int> want{{"FirstTime", 1}, {"SoundControl", 1}, {"TotalPoints", 700}};
  // Pairs of vehicle and applied paint. Vehicle 3 is left out, and the list does not shrink with
  // the vehicle count.
  const std::pair<int, int> applied[] = {{0, 0}, {1, 1}, {2, 2}, {4, 5}, {5, 0},
                                         {6, 1}, {7, 2}, {8, 0}, {9, 1}, {10, 2}};
  for (auto [v, paint] : applied) want[keys::vehicleBodyColor(v)] = paint;
  // The v != 3 test in the inner condition skips all seven paints of vehicle 3.
  for (int v = 0; v < vehicles; ++v)
    for (int c = 0; c < 7 && v != 3; ++c) want[keys::vehicleBodyColorOwned(v, c)] = 1;
  return want;
}

// Copies into an ordered map so two stores compare by content; an extra key fails the comparison
// as much as a missing one. The range is taken from two calls, so snapshot() must return the same
// container both times.
std::map<std::string, int> contents(const engine::SettingsStore& s) {
  return {s.snapshot().begin(), s.snapshot().end()};
}

}  // namespace

TEST(FirstRunTest, AFreshStoreGetsExactlyTheFirstRunKeys) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  EXPECT_TRUE(FirstRun::runIfNeeded(prefs, 11));
  EXPECT_EQ(contents(store), expectedFirstRunKeys(11));
  EXPECT_EQ(store.getInt("vehicle3bodycolor0", 0), 0) << "vehicle 3 gets no free paints";
}

// The 40 points act as a probe: a second initialisation would put them back to 700.
TEST(FirstRunTest, RunsOnlyWhileFirstTimeIsZero) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  FirstRun::runIfNeeded(prefs, 11);
  store.setInt("TotalPoints", 40);
  EXPECT_FALSE(FirstRun::runIfNeeded(prefs, 11));
  EXPECT_EQ(store.getInt("TotalPoints", 0), 40);
}

// Points, sound and applied paint change before the marker is lost and must return to their
// defaults. Paint 9 lies outside the free range 0 to 6, so its ownership can only come from the
// purchase set up here.
TEST(FirstRunTest, AMissingFirstTimeRewritesTheDefaultsButKeepsPurchasesAndProgress) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  FirstRun::runIfNeeded(prefs, 11);
  store.setInt("TotalPoints", 2500);
  store.setInt("SoundControl", 0);
  store.setInt("car6", 1);
  store.setInt("vehicle6bodycolor9", 1);
  store.setInt("vehicle6bodycolor", 9);
  store.setInt("UnlockedLevels", 5);
  store.setInt("vehicle3bodycolor2", 1);
  // A store that lost only "FirstTime": rebuild it without that key.
  engine::SettingsStore lost;
  for (auto& [k, v] : store.snapshot())
    if (k != "FirstTime") lost.setInt(k, v);
  Prefs lostPrefs(&lost);
  EXPECT_TRUE(FirstRun::runIfNeeded(lostPrefs, 11));
  EXPECT_EQ(lost.getInt("TotalPoints", 0), 700);
  EXPECT_EQ(lost.getInt("SoundControl", 0), 1);
  EXPECT_EQ(lost.getInt("vehicle6bodycolor", -1), 1) << "the listed applied paints are rewritten";
  EXPECT_EQ(lost.getInt("car6", 0), 1);
  EXPECT_EQ(lost.getInt("vehicle6bodycolor9", 0), 1);
  EXPECT_EQ(lost.getInt("UnlockedLevels", 0), 5);
  EXPECT_EQ(lost.getInt("vehicle3bodycolor2", 0), 1) << "a paint bought for vehicle 3 stays";
}

// Calls initialise() directly, past the FirstTime check. Five vehicles means numbers 0 to 4, so
// vehicle 4 gets paints up to 6 and vehicle 5 gets no ownership key at all.
TEST(FirstRunTest, FreePaintsFollowTheGarageListLength) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  FirstRun::initialise(prefs, 5);
  EXPECT_EQ(store.getInt("vehicle4bodycolor6", 0), 1);
  EXPECT_FALSE(store.hasKey("vehicle5bodycolor0"));
  EXPECT_EQ(store.getInt("vehicle10bodycolor", -1), 2) << "the ten applied paints do not depend on the list";
}

TEST(FirstRunTest, AWorldWithoutAStoreReadsZeroAndDropsWrites) {
  // The cast gives the null pointer a definite type, so the intended constructor is chosen.
  Prefs prefs(static_cast<engine::SettingsStore*>(nullptr));
  EXPECT_TRUE(FirstRun::runIfNeeded(prefs, 11));
  // The marker still reads 0 after the run, so without a store another call would initialise
  // again.
  EXPECT_EQ(prefs.get("FirstTime"), 0);
}

// The flag channel: a request is served once, a second request before that merges with it.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "game/foundation/FlagChannel.h"
#include "game/foundation/Prefs.h"

using namespace game;

// The first consume finds no stored key, so it returns false and skips the action. Two requests
// leave a single pending mark, which the next consume serves and resets; served therefore ends at
// 1.
TEST(FlagChannelTest, AFlagIsServedOnceAndTwoRequestsMerge) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  int served = 0;
  EXPECT_FALSE(FlagChannel::consume(prefs, "SkinBuy", [&] { ++served; }));
  FlagChannel::request(prefs, "SkinBuy");
  FlagChannel::request(prefs, "SkinBuy");
  EXPECT_TRUE(FlagChannel::consume(prefs, "SkinBuy", [&] { ++served; }));
  EXPECT_FALSE(FlagChannel::consume(prefs, "SkinBuy", [&] { ++served; }));
  EXPECT_EQ(served, 1);
  // The fallback of -1 tells a stored 0 apart from a missing key.
  EXPECT_EQ(store.getInt("SkinBuy", -1), 0);
}

// A stored 2 is no request, and consume leaves it as it was.
TEST(FlagChannelTest, OnlyOneMeansPending) {
  engine::SettingsStore store;
  store.setInt("WindowColorBuy", 2);
  Prefs prefs(&store);
  EXPECT_FALSE(FlagChannel::consume(prefs, "WindowColorBuy", nullptr));
  EXPECT_EQ(store.getInt("WindowColorBuy", 0), 2);
}

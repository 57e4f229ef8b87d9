// The rate-us panel is due on every sixth counting occasion until the player has rated.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RateUs.h"

using namespace game;

// Twelve occasions make two full rounds: the sixth reports the panel and puts the counter back to
// 0, so true comes at 6 and 12.
TEST(RateUsTest, TheSixthOccasionFromAFreshStoreShowsThePanelAndStartsOver) {
  engine::SettingsStore store;
  Prefs prefs(&store);
  std::vector<int> shownAt;
  for (int occasion = 1; occasion <= 12; ++occasion)
    if (RateUs::countOccasion(prefs)) shownAt.push_back(occasion);
  EXPECT_EQ(shownAt, (std::vector<int>{6, 12}));
  EXPECT_EQ(store.getInt("rateus", -1), 0);
}

// A stored 5 makes the next occasion the sixth, where the panel would be due had rated not set
// rateusdone.
TEST(RateUsTest, AfterRatingTheCounterStillResetsButNoPanelComes) {
  engine::SettingsStore store;
  store.setInt("rateus", 5);
  Prefs prefs(&store);
  RateUs::rated(prefs);
  EXPECT_FALSE(RateUs::countOccasion(prefs));
  EXPECT_EQ(store.getInt("rateus", -1), 0);
  EXPECT_EQ(store.getInt("rateusdone", 0), 1);
}

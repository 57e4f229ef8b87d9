// The key families keep the stored format: fixed words and plain decimal numbers, no separator.
#include <gtest/gtest.h>

#include "game/foundation/Keys.h"

using namespace game;

// Each pair sets a built key against its literal spelling. An ownership key is the vehicle's
// colour key with the colour number appended, so vehicle 4 and paint 12 give vehicle4bodycolor12.
TEST(KeysTest, FamiliesConcatenateWordsAndDecimalNumbers) {
  const std::pair<std::string, std::string> cases[] = {
      {keys::car(5), "car5"},
      {keys::car(10), "car10"},
      {keys::vehicleBodyColor(4), "vehicle4bodycolor"},
      {keys::vehicleBodyColorOwned(4, 12), "vehicle4bodycolor12"},
      {keys::vehicleBodyColorOwned(10, 0), "vehicle10bodycolor0"},
      {keys::vehicleWindowColor(7), "vehicle7windowcolor"},
      {keys::vehicleWindowColorOwned(7, 3), "vehicle7windowcolor3"},
      {keys::firstAttempt(3), "FirstAttempt3"},
      {keys::raceFirstAttempt(12), "RaceFirstAttempt12"},
      {keys::derbyFirstAttempt(2), "DerbyFirstAttempt2"},
  };
  for (const auto& [built, stored] : cases) EXPECT_EQ(built, stored);
}

// These strings name stored values. Correcting a spelling such as Wacthed would make the game look
// under another key and miss what is already saved.
TEST(KeysTest, IrregularSpellingsAreKept) {
  EXPECT_STREQ(keys::rewardWacthed, "RewardWacthed");
  EXPECT_STREQ(keys::rewardAdWacthedForCarBuy, "Reward_AD_Wacthed_For_Car_Buy");
  EXPECT_STREQ(keys::unlockedHudelLevels, "UnlockedHudelLevels");
  EXPECT_STREQ(keys::firsttimepolicy, "firsttimepolicy");
}

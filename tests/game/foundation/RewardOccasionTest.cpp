// Reward occasions: at most one occasion flag is set, the one of the latest request.
#include <gtest/gtest.h>

#include <functional>

#include "game/foundation/RewardOccasion.h"

using namespace game;

namespace {
// A copy of the four class-wide flags in a fixed order, so that one comparison checks the flag
// that was set and the three that were not.
struct Flags {
  bool car, skin, window, fuel;
  bool operator==(const Flags&) const = default;
};
Flags now() {
  return {RewardOccasion::CarBuyRewardAd, RewardOccasion::SkinColorBuy_RewardAd,
          RewardOccasion::WindowColorBuy_RewardAd, RewardOccasion::Extra_Fuel_Video};
}
// Starting with every flag up makes a forgotten clear visible; from all false it would pass
// unnoticed.
void setAll() {
  RewardOccasion::CarBuyRewardAd = RewardOccasion::SkinColorBuy_RewardAd = RewardOccasion::WindowColorBuy_RewardAd =
      RewardOccasion::Extra_Fuel_Video = true;
}
}  // namespace

TEST(RewardOccasionTest, EveryRequestSetsItsOwnFlagAndClearsTheOthers) {
  const std::pair<std::function<void()>, Flags> cases[] = {
      {RewardOccasion::forCarBuy, {true, false, false, false}},
      {RewardOccasion::forSkinColor, {false, true, false, false}},
      {RewardOccasion::forWindowColor, {false, false, true, false}},
      {[] { RewardOccasion::forInLevel(true); }, {false, false, false, true}},
      {[] { RewardOccasion::forInLevel(false); }, {false, false, false, false}},
  };
  for (const auto& [request, expected] : cases) {
    setAll();  // whatever came before
    request();
    EXPECT_TRUE(now() == expected);
  }
  // The flags are static and outlive the test, so they are lowered for whatever runs next in the
  // process.
  RewardOccasion::clearAll();
}

TEST(RewardOccasionTest, TheMainMenuPointsVideoClearsOnlyTheGarageFlags) {
  setAll();
  RewardOccasion::forMainMenuPoints();
  // The fuel flag was already up, so this shows that the call does not lower it.
  EXPECT_TRUE(now() == (Flags{false, false, false, true}));
  RewardOccasion::clearAll();
}

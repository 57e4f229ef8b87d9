// Setting the reward-occasion flags.
#include "game/foundation/RewardOccasion.h"

namespace game {

// Records what the latest rewarded video is for. Every request goes through setOnly(), which
// overwrites all four flags, so none is left over by accident.
void RewardOccasion::setOnly(bool car, bool skin, bool window, bool fuel) {
  CarBuyRewardAd = car;
  SkinColorBuy_RewardAd = skin;
  WindowColorBuy_RewardAd = window;
  Extra_Fuel_Video = fuel;
}

void RewardOccasion::forCarBuy() { setOnly(true, false, false, false); }
void RewardOccasion::forSkinColor() { setOnly(false, true, false, false); }
void RewardOccasion::forWindowColor() { setOnly(false, false, true, false); }
// Passing the fuel flag's own value back leaves it unchanged; it may still be set afterwards.
void RewardOccasion::forMainMenuPoints() { setOnly(false, false, false, Extra_Fuel_Video); }
void RewardOccasion::forInLevel(bool extraFuel) { setOnly(false, false, false, extraFuel); }
void RewardOccasion::clearAll() { setOnly(false, false, false, false); }

}  // namespace game

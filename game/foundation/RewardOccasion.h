// The occasion of the latest rewarded-video request: class-wide flags that outlive every scene.
#pragma once

namespace game {

// The garage (MainMenuManager) and the stunt level controller (IngameManager) own these
// flags; they live here so that the ad controller can read them without including either.
// Every rewarded-video request sets its own flag and clears the others.
class RewardOccasion {
 public:
  static inline bool CarBuyRewardAd = false;
  static inline bool SkinColorBuy_RewardAd = false;
  static inline bool WindowColorBuy_RewardAd = false;
  static inline bool Extra_Fuel_Video = false;
};

}  // namespace game

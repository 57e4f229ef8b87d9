// The occasion of the latest rewarded-video request: class-wide flags that outlive every scene.
#pragma once

namespace game {

// The flags belong to the garage (MainMenuManager) and to the stunt level controller
// (IngameManager), but the ad controller reads them when a reward arrives and the in-level
// controllers clear the garage's. They live here, in the foundation, so that no subsystem has
// to include another's controller to reach them; MainMenuManager (and later IngameManager)
// expose the same storage under their own names as static references.
class RewardOccasion {
 public:
  static inline bool CarBuyRewardAd = false;           // the video unlocks the vehicle on show
  static inline bool SkinColorBuy_RewardAd = false;    // it grants the body paint on show
  static inline bool WindowColorBuy_RewardAd = false;  // it grants the window colour on show
  static inline bool Extra_Fuel_Video = false;         // it refills a stunt level's fuel

  // Each request sets its own flag and clears the others, so at most one is set.
  static void forCarBuy();
  static void forSkinColor();
  static void forWindowColor();
  // The main menu's 200-point video: clears the three garage flags (the fuel flag does not
  // matter there, the main menu's row of the reward routing comes first).
  static void forMainMenuPoints();
  // An in-level video: clears the garage flags; the fuel flag is set only for extra fuel.
  static void forInLevel(bool extraFuel);
  static void clearAll();

 private:
  static void setOnly(bool car, bool skin, bool window, bool fuel);
};

}  // namespace game

// The class-wide "first level after launch shows the level-load interstitial" flag.
#pragma once

namespace game {

// True when the application starts; the first level controller that starts while it is set
// schedules the level-load interstitial and clears it. MainMenuManager::LoadAdBool refers to
// this same value.
class LevelLoadAd {
 public:
  static inline bool LoadAdBool = true;
};

}  // namespace game

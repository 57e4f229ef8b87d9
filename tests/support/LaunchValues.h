// The class-wide values a test world starts from: those of a launch that is not the first.
#pragma once
#include "game/ClassValues.h"
#include "game/foundation/LevelLoadAd.h"

namespace testing_support {

// Class-wide values outlive worlds: every test host starts from the launch values (the one list in
// game/ClassValues), as a launch whose first level-load ad is behind it.
inline void startALaterLaunch() {
  game::ClassValues::reset();
  game::LevelLoadAd::LoadAdBool = false;
}

}  // namespace testing_support

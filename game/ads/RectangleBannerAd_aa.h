// The medium-rectangle banner shown on pause and result panels.
#pragma once
#include "engine/core/Component.h"

namespace game {

class RectangleBannerAd_aa : public engine::Component {
 public:
  void RequestBanner();
  void HideBanner();
};

}  // namespace game

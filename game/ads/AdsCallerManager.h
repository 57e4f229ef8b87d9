// The scene-surviving ad controller: serves interstitial and rewarded-video requests.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class AdsCallerManager : public engine::Component {
 public:
  void RequestBanner();
  void HideBanner();

  // Raised when a rewarded video watched in the main menu has added its points.
  engine::Event<> updateScore_event;
};

}  // namespace game

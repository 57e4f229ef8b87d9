// The medium-rectangle banner shown on pause and result panels.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdsClient.h"

namespace game {

// Lives in the scenes that show it; their controllers find it by type and call RequestBanner
// and HideBanner. It talks to the ads client directly, with the ad controller's request.
class RectangleBannerAd_aa : public engine::Component {
 public:
  // 0 not loaded, 1 just loaded, 2 loaded and hidden.
  static inline int BannerAdCounter = 0;

  std::shared_ptr<engine::AdsClient::Banner> bannerView;

  // The active ids: on Android and iOS replaced at creation by that platform's pair from the
  // app settings ("ads/<platform>/appId", "ads/<platform>/rectangleBannerId"); on any other
  // platform they stay as the scene set them.
  std::string appId;
  std::string bannerUnitId;

  void RequestBanner();
  void HideBanner();
  void InitBanner();

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;
};

}  // namespace game

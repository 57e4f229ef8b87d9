// What the controller of every playing scene has alike: the pause flag and the clock, the master
// volume, panels opened by buttons, the loading screen on the way out, the two banners.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
struct TypeInfo;
class TypeRegistry;
}  // namespace engine

namespace game {

class AdsCallerManager;
class RectangleBannerAd_aa;

// The level controllers and the free ride's controller build on it.
class LevelScene : public engine::Component {
 public:
  // How one way out of the scene treats the clock and the banners; the loading screen always shows.
  struct Leaving {
    bool resumeTime = true;   // time scale back to 1 and the pause flag cleared
    bool hideBanners = true;  // both banners hidden
  };

  engine::Ref<engine::GameObject> loadingScreen;

  // --- Found when the scene starts ---
  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;

  bool IsAlreadyPaused = false;

  // --- Lifecycle ---
  void onDisable() override;
  void onApplicationPause(bool paused) override;

  // --- Bound to buttons ---
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);

  // --- Banners ---
  engine::Routine bannerHideRectanlgeRepeat();
  void bannerShowRectangle();
  void bannerHideRect();

  // The shared field and operations, registered once; the scenes' controller types inherit them.
  static const engine::TypeInfo& registerType(engine::TypeRegistry& registry);

 protected:
  // Whether a panel of the scene keeps the banners down (the rate-us panel does).
  virtual bool bannersBlocked() const { return false; }

  void setMasterVolume(float v);
  void setTimeScale(double scale);
  // Time scale 1 and the pause flag cleared.
  void runClock();
  // The pause flag set and time scale 0: the scene holds (a pause, a result panel) until the clock runs again.
  void stopClock();
  // The ad controller and the rectangle banner, found by type.
  void findAdControllers();
  void startBannerHiding();
  void stopBannerHiding();
  // The loading screen, then the clock and the banners as the way out says.
  void leave();
  void leave(const Leaving& how);
};

}  // namespace game

// The city free ride's controller: riding time, the ad every 4 minutes, pause, rate-us, leaving and banners.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class AdsCallerManager;
class RectangleBannerAd_aa;

class GameManagerSceneDayBike : public engine::Component {
 public:
  // Riding time between two ad announcements.
  static constexpr int adEverySeconds = 240;
  // From the announcement to the interstitial request.
  static constexpr double adAfterMessageSeconds = 3.0;

  // --- Scene references ---
  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::GameObject> ShowAdAfter3Sec;

  // --- Found when the scene starts ---
  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;

  // --- State ---
  bool IsAlreadyPaused = false;
  // Riding time (scaled seconds) since the start or the last announcement. Kept in double so
  // that thousands of frame steps add up to the announced second exactly.
  double timer = 0.0;
  int minutes = 0;  // the split of timer, kept but not shown
  int seconds = 0;

  // --- Lifecycle ---
  void start() override;
  void update() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;

  // --- Bound to buttons ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void RestartLevel();
  void LoadScene(const std::string& sceneName);
  void rateUS();
  // Panels the scene opens and closes by itself (the rate-us panel's buttons).
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);

  // --- Timed steps and banners ---
  void ShowAd();
  engine::Routine bannerHideRectanlgeRepeat();
  void bannerShowRectangle();
  void bannerHideRect();

 private:
  void countRidingTime();
  void announceAd();
  void countRateUs();
  void startBannerHiding();
  void leave();
  void loadOrStay(bool requested, bool wasPaused);
  engine::Routine stayIfNotLoaded(bool wasPaused);
  void stay(bool wasPaused);
  void sendEvent(const std::string& name);
  void setMasterVolume(float v);
  void setTimeScale(double scale);
};

}  // namespace game

// The city free ride's controller: riding time, the ad every 4 minutes, pause, rate-us, leaving and banners.
#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/foundation/LevelScene.h"

namespace engine {
class GameObject;
}

namespace game {

class GameManagerSceneDayBike : public LevelScene {
 public:
  // Riding time between two ad announcements.
  static constexpr int adEverySeconds = 240;
  // From the announcement to the interstitial request.
  static constexpr double adAfterMessageSeconds = 3.0;

  // --- Scene references ---
  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<engine::GameObject> ShowAdAfter3Sec;

  // --- State ---
  // Riding time (scaled seconds) since the start or the last announcement. Kept in double so
  // that thousands of frame steps add up to the announced second exactly.
  double timer = 0.0;
  int minutes = 0;  // the split of timer, kept but not shown
  int seconds = 0;

  // --- Lifecycle ---
  void start() override;
  void update() override;

  // --- Bound to buttons ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void RestartLevel();
  void LoadScene(const std::string& sceneName);
  void rateUS();

  // --- Timed steps ---
  void ShowAd();

 protected:
  bool bannersBlocked() const override;

 private:
  void countRidingTime();
  void announceAd();
  void countRateUs();
  void loadOrStay(bool requested, bool wasPaused);
  engine::Routine stayIfNotLoaded(bool wasPaused);
  void stay(bool wasPaused);
  void sendEvent(const std::string& name);
};

}  // namespace game

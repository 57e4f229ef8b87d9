// The bike level controller: preview, ride, finish camera, reward, unlock and the chain to the derby.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class BikeFollowCamera;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AdsCallerManager;
class BikeColliderController;
class LevelDataScript;
class RectangleBannerAd_aa;

class BikeModeManager : public engine::Component {
 public:
  // Class-wide, for the whole program run: the next bike scene asks for the level-complete
  // interstitial when it becomes active.
  static inline bool LevelCompleteboolad = false;

  // --- Scene references ---
  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::GameObject> tutoObjects;
  engine::Ref<engine::GameObject> modeDialogue;
  engine::Ref<engine::GameObject> ownAd;
  engine::Ref<engine::GameObject> ShowAdAfter3Sec;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailPanel;
  engine::Ref<engine::GameObject> noRewardPanel;
  engine::Ref<engine::GameObject> RewardAdPanel;
  engine::Ref<engine::GameObject> SetControls1stTime;
  engine::Ref<engine::GameObject> cameraObject;
  engine::Ref<engine::BikeFollowCamera> followCamera;
  std::vector<engine::Ref<LevelDataScript>> LevlesScript;  // indexed by the level number, from 0
  std::vector<engine::TemplateRef> PlayerBikes;            // one bike per level
  std::vector<engine::Ref<engine::GameObject>> OptionalItems;
  engine::Ref<engine::Text> currentPoints;
  engine::Ref<engine::Text> TotalPoints;
  engine::Ref<engine::Text> TimeShow;
  engine::Ref<engine::AudioSource> BackGroundMusic;
  engine::Ref<engine::AudioSource> ButtonClickSound;
  engine::Ref<engine::AudioSource> ButtonBackSound;

  // --- Found when the scene starts ---
  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;

  // --- State ---
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> spawnPoint;
  bool camAngle = true;
  bool GameFinished = false;
  int currentLevel = 0;
  int points = 0;
  float timer = 0.0f;
  bool useTimer = false;
  bool IsAlreadyPaused = false;

  // --- Lifecycle ---
  void onEnable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;

  // --- Called by the rider and the intro fly-through ---
  void LevelFinished();
  void move_To_New_Scene();
  void ShowingAdsAfter3SecMsg();
  void SkipBtn();
  void ShowObjects();
  void HideObjects();

  // --- Bound to buttons ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void RestartLevel();
  void LoadScene(const std::string& sceneName);
  void NextLevel();
  void modeSelectionClick();
  void rateUS();
  void ownadClick();
  void ownadCloseClick();
  void camAngleChange();
  void ShowRewardAd();
  void ShowNoRewardAd();
  void ExtraTimeBTN();
  void ResetCar();
  void LevelFail();
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);
  void playButtonSound() {}
  void playButtonBackSound() {}

  // --- Level flow ---
  void CheckSound();
  void ShowLevelComplete();
  void ShowLevelLoadAd();
  void ShowAd();

  // --- Banners ---
  engine::Routine bannerHideRectanlgeRepeat();
  void bannerShowRectangle();
  void bannerHideRect();

  int levelCount() const { return static_cast<int>(LevlesScript.size()); }
  LevelDataScript* level() const;
  BikeColliderController* rider() const;
  // "Bike" + level + suffix.
  static std::string levelEvent(int level, const std::string& suffix);

 private:
  void setUpLevel();
  void spawnBike();
  void startPreview();
  void startBannerHiding();
  void countRateUs();
  void payReward();
  void leave();
  void respawnRider();
  void consumeReward();
  void setMasterVolume(float v);
  void setTimeScale(double scale);
  void sendEvent(const std::string& suffix);
  bool analyticsAllowed();
  int memoryMB() const;
  int getKey(const std::string& key) const;
  void setKey(const std::string& key, int value);

  bool completed_ = false;  // the reward of this run was paid
};

}  // namespace game

// The stunt and hurdle level controller: one level from the loading screen to the result panel.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/RewardOccasion.h"

namespace engine {
class AttentionAnimation;
class AudioSource;
class CarController;
class ChaseCamera;
class DrivingButtons;
class GameObject;
class Image;
class RadialBlur;
class RigidBody;
class SettingsStore;
class Text;
}  // namespace engine

namespace game {

class AdsCallerManager;
class LevelDataScript;
class PlayerScript;
class RandomSkyScript;
class RectangleBannerAd_aa;

class IngameManager : public engine::Component {
 public:
  // Class-wide: set by Next, consumed by the next stunt-controller scene.
  static inline bool LevelCompleteboolad = false;
  // Class-wide: the pending rewarded video is for fuel. The ad controller's reward routing
  // reads the very same value.
  static inline bool& Extra_Fuel_Video = RewardOccasion::Extra_Fuel_Video;

  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::GameObject> tutoObjects;
  engine::Ref<engine::GameObject> modeDialogue;
  engine::Ref<engine::GameObject> ownAd;
  bool camAngle = true;
  // The chase camera object: chase camera, engine camera and camera shake.
  engine::Ref<engine::GameObject> MainCamera;
  engine::Ref<engine::ChaseCamera> CarCamera;
  // One entry per level plus the unused entry 0; only the length counts.
  std::vector<std::string> LevlesScript;
  engine::Ref<LevelDataScript> levelscript;
  std::vector<engine::TemplateRef> PlayerVehicles;
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> spawnPoint;
  bool GameFinished = false;
  int currentLevel = 0;
  std::vector<engine::Ref<engine::GameObject>> OptionalItems;
  bool useSteeringWheel = false;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailPanel;
  engine::Ref<engine::GameObject> timeFinishedPanel;
  engine::Ref<engine::GameObject> FuelFinishedPanel;
  engine::Ref<engine::GameObject> RewardAdPanel;
  engine::Ref<engine::GameObject> noRewardPanel;
  engine::Ref<engine::GameObject> No_Money_For_Time;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::Text> currentPoints;
  engine::Ref<engine::Text> TotalPoints;
  int points = 0;
  engine::Ref<engine::Text> TimeShow;
  float timer = 0.0f;
  float Fuel = 0.0f;
  int minutes = 0;
  int seconds = 0;
  bool useTimer = false;
  bool useFuel = false;
  engine::Ref<engine::AudioSource> BackGroundMusic;
  engine::Ref<engine::AudioSource> ButtonClickSound;
  engine::Ref<engine::AudioSource> ButtonBackSound;
  engine::Ref<engine::GameObject> oldCarShowDialogue;
  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;
  engine::Ref<engine::GameObject> SetControls1stTime;
  bool IsAlreadyPaused = false;
  bool useNitro = false;
  engine::Ref<engine::GameObject> FuelFull;
  engine::Ref<engine::DrivingButtons> mobilebuttons;
  engine::Ref<engine::RadialBlur> blurradial;
  engine::Ref<engine::AttentionAnimation> NOS;
  engine::Ref<engine::AudioSource> powersound;
  engine::Ref<engine::GameObject> CHeckPointImage;
  engine::Ref<RandomSkyScript> randomscript;

  // --- Lifecycle ---
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onApplicationPause(bool paused) override;

  // --- Called by the player vehicle and the fly-through ---
  void LevelFinished();
  void IncreasingFuelOfCar();
  void HideObjects();
  void ShowObjects();
  void ReactivateMoveUpwards();
  void SkipBtn();

  // --- Level flow ---
  engine::Routine SettingRemainingScene();
  void SpawnPlayerVehicle();
  void ShowEnviornment();
  void CheckSound();
  void CalculateTime();
  void TimeFinished();
  void FuelFinished();
  void ShowLevelComplete();
  void CalculatePoints();
  void UnlockNextLevel();
  void ShowNosButton();
  void HidingCHeckPointImage();
  void showlevelcompletead();
  void ShowLevelLoadAd();

  // --- Banners ---
  engine::Routine bannerHideRectanlgeRepeat();
  void bannerShowRectangle();
  void bannerHideRect();

  // --- Leaving ---
  void RestartLevel();
  void NextLevel();
  void LoadScene(const std::string& name);
  void modeSelectionClick();
  engine::Routine Load();

  // --- Offers, pause and options ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void ExtraTimeBTN();
  void Extra_FuelBtn();
  void GettingExtra_Time_After_PayingMoney();
  void GettingExtra_Fuel_ForCarByMoney();
  void GettingExtra_Fuel_By_RewardAd();
  void ShowRewardAd();
  void ShowNoRewardAd();
  void LevelFail();
  void ResetCar();
  void camAngleChange();
  void UseNitro();
  void UseNitroStop();
  void SetSteeringControls();
  void SettiltControls();
  void SetButtonControls();
  void SetControls();
  void rateUS();
  void ownadClick();
  void ownadCloseClick();
  void LoadSceneOldcar();
  void oldcarpanel_hide();
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);
  void playButtonSound() {}
  void playButtonBackSound() {}

  // The level count L.
  int levelCount() const { return static_cast<int>(LevlesScript.size()) - 1; }
  engine::CarController* playerCar() const;
  PlayerScript* playerScript() const;

 private:
  void requestRewardedVideo(bool forFuel);
  void pickUpRewardResults();
  void pickUpFuelReward();
  void followNitroButton();
  void nitroCameraAndSpeed();
  void countDown(float dt);
  void burnFuel(float dt);
  void setTimeColor(const glm::vec4& c);
  void freezePlayer(bool frozen);
  void applyControls(int controls);
  void leave();
  void sendEvent(const std::string& suffix);
  void countRateUs();
  engine::Image* fuelGauge() const;
  engine::RigidBody* playerBody() const;
  int memoryMB() const;
  int getKey(const std::string& key) const;
  void setKey(const std::string& key, int value);
  void setMasterVolume(float v);
  void setWheelSteering(bool on);
  void setTiltSteering(bool on);
  std::string levelEvent(const std::string& suffix) const;

  bool nitroHeld_ = false;
};

}  // namespace game

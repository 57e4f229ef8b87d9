// The stunt and hurdle level controller: one level from the loading screen to the result panel.
#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/CourseLevelController.h"
#include "game/foundation/RewardOccasion.h"
#include "game/foundation/SettingsPoll.h"

namespace engine {
class AttentionAnimation;
class AudioSource;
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

class IngameManager : public CourseLevelController {
 public:
  IngameManager();

  // Class-wide: set by Next, consumed by the next stunt-controller scene.
  static inline bool LevelCompleteboolad = false;
  // Class-wide: the pending rewarded video is for fuel. The ad controller's reward routing
  // reads the very same value.
  static inline bool& Extra_Fuel_Video = RewardOccasion::Extra_Fuel_Video;

  // The chase camera object: chase camera, engine camera and camera shake.
  engine::Ref<engine::GameObject> MainCamera;
  engine::Ref<engine::ChaseCamera> CarCamera;
  // One entry per level plus the unused entry 0; only the length counts.
  std::vector<std::string> LevlesScript;
  engine::Ref<LevelDataScript> levelscript;
  std::vector<engine::TemplateRef> PlayerVehicles;
  engine::Ref<engine::GameObject> timeFinishedPanel;
  engine::Ref<engine::GameObject> FuelFinishedPanel;
  engine::Ref<engine::GameObject> No_Money_For_Time;
  float Fuel = 0.0f;
  bool useFuel = false;
  engine::Ref<engine::GameObject> oldCarShowDialogue;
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
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onApplicationPause(bool paused) override;

  // --- Called by the player vehicle and the fly-through ---
  void LevelFinished();
  void IncreasingFuelOfCar();
  void ReactivateMoveUpwards();
  void SkipBtn();

  // --- Level flow ---
  engine::Routine SettingRemainingScene();
  void SpawnPlayerVehicle();
  void ShowEnviornment();
  void CalculateTime();
  void TimeFinished();
  void FuelFinished();
  void ShowLevelComplete();
  void CalculatePoints();
  void UnlockNextLevel();
  void ShowNosButton();
  void HidingCHeckPointImage();

  // --- Leaving ---
  void NextLevel();
  engine::Routine Load();

  // --- Offers, pause and options ---
  void Extra_FuelBtn();
  void GettingExtra_Time_After_PayingMoney();
  void GettingExtra_Fuel_ForCarByMoney();
  void GettingExtra_Fuel_By_RewardAd();
  void LevelFail();
  void ResetCar();
  void camAngleChange();
  void UseNitro();
  void UseNitroStop();
  void SetSteeringControls();
  void SettiltControls();
  void SetButtonControls();
  void SetControls();
  void LoadSceneOldcar();
  void oldcarpanel_hide();

  // The level count L.
  int levelCount() const { return static_cast<int>(LevlesScript.size()) - 1; }
  PlayerScript* playerScript() const;
  int checkpointsPassed() const override;

 private:
  void pickUpRewardResults();
  void pickUpFuelReward();
  void followNitroButton();
  void nitroCameraAndSpeed();
  void countDown(float dt);
  void burnFuel(float dt);
  engine::Image* fuelGauge() const;
  // The first-run controls panel is answered before the level goes on: while it is up the
  // level stands still (time scale 0), so it never rides along over the driving or the result.
  bool controlsChoicePending() const;
  void holdForControlsChoice();

  bool nitroHeld_ = false;
  // The reward flags, read again only when the settings changed.
  SettingsPoll rewardPoll_;
  SettingsPoll fuelRewardPoll_;
  bool heldForControls_ = false;
};

}  // namespace game

// The race level controller: start lights, opponents, the countdown, the finish, reward and chain.
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class CarController;
class ChaseCamera;
class DrivingButtons;
class GameObject;
class Image;
class RadialBlur;
class RigidBody;
class SlideAnimation;
class Text;
}  // namespace engine

namespace game {

class AdsCallerManager;
class LevelDataRaceModeScript;
class PlayerRaceScript;
class RandomSkyScript;
class RectangleBannerAd_aa;

class RaceModeIGM : public engine::Component {
 public:
  // Class-wide, for the whole program run: show the level-complete advertisement when the next
  // race scene starts; reload the race scene the first time it is entered.
  static inline bool LevelCompleteboolad = false;
  static inline bool restartFirstTime = true;

  // --- Scene references ---
  engine::Ref<engine::ChaseCamera> chaseCamera;
  // One entry per level plus the unused entry 0.
  std::vector<engine::Ref<LevelDataRaceModeScript>> LevlesScript;
  std::vector<engine::TemplateRef> PlayerVehicles;   // by the garage's vehicle index
  std::vector<engine::TemplateRef> OpponentPlayers;  // element i for opponent i
  engine::Ref<engine::GameObject> loadingScreen;
  std::vector<engine::Ref<engine::GameObject>> OptionalItems;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailPanel;
  engine::Ref<engine::GameObject> timeFinishedPanel;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::GameObject> controlButtons;
  engine::Ref<engine::GameObject> modeDialogue;
  engine::Ref<engine::Text> currentPoints;
  engine::Ref<engine::Text> TotalPoints;
  engine::Ref<engine::Text> LevelFailInfo;
  engine::Ref<engine::Text> TimeShow;
  engine::Ref<engine::AudioSource> BackGroundMusic;
  engine::Ref<engine::AudioSource> ButtonClickSound;
  engine::Ref<engine::AudioSource> ButtonBackSound;
  std::vector<engine::Ref<engine::Image>> Lights;  // the four start lights
  std::string GreenLight;                          // sprite names of the two light pictures
  std::string RedLight;
  engine::Ref<engine::SlideAnimation> LightsPanel;
  engine::Ref<engine::RadialBlur> blurradial;
  engine::Ref<engine::DrivingButtons> mobilebuttons;
  engine::Ref<RandomSkyScript> randomscript;

  // --- Found when the scene starts ---
  engine::Ref<engine::GameObject> BackCam;
  engine::Ref<engine::GameObject> LevelFinishCam;
  engine::Ref<engine::GameObject> CameraObject;
  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;

  // --- State ---
  engine::Ref<engine::GameObject> Player;
  std::vector<engine::Ref<engine::GameObject>> AICar;
  engine::Ref<engine::GameObject> spawnPoint;
  int currentLevel = 0;
  float timer = 0.0f;
  int minutes = 0;
  int seconds = 0;
  bool useTimer = false;
  bool GameFinished = false;
  int points = 0;
  bool useSteeringWheel = false;
  bool useNitro = false;
  bool IsAlreadyPaused = false;
  bool camAngle = true;

  // --- Lifecycle ---
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;

  // --- Bound to buttons ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void RestartLevel();
  void NextLevel();
  void LoadScene(const std::string& sceneName);
  void modeSelectionClick();
  void ExtraTimeBTN();
  void ResetCar();
  void SkipBtn();
  void camAngleChange();
  void ShowBackCamera();
  void ShowFrontCamera();
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);
  void LevelFinished();

  // --- Called by the cars and the track ---
  // The finish line: PositionNo opponents crossed before; type 0 the player, 1 an opponent.
  void CheckPosition(int PositionNo, int type, engine::GameObject* car);
  void LevelFail();
  void UseNitro();
  void UseNitroStop();

  // --- Level flow ---
  engine::Routine StartingRace();
  void HideObjects();
  void ShowObjects();
  void CheckSound();
  void CalculateTime();
  void TimeFinished();
  void ShowLevelComplete();
  void MakingLevelComplete();
  void CalculatePoints();
  void UnlockNextLevel();
  void ShowLevelLoadAd();
  void showlevelcompletead();

  // --- Banners ---
  engine::Routine bannerHideRectanlgeRepeat();
  void bannerShowRectangle();
  void bannerHideRect();

  // The last level: the table length minus 1.
  int levelCount() const { return static_cast<int>(LevlesScript.size()) - 1; }
  LevelDataRaceModeScript* level() const;
  engine::CarController* playerCar() const;
  PlayerRaceScript* playerScript() const;
  // The additive scene with the opponents' navigation data of a level ("" for none).
  static std::string navigationScene(int level);

 private:
  bool reloadOnFirstEntry();
  void applyControls(int controls);
  void loadNavigation();
  bool setUpLevel();
  void spawnPlayer();
  void spawnOpponents();
  void releaseCars();
  void setLight(size_t index, const std::string& sprite);
  void setTimeColor(const glm::vec4& c);
  void easeFollowDistance();
  void cycleTopSpeed();
  void startBannerHiding();
  void leave();
  void showChaseCamera(bool on);
  void showLoadingAd();
  void setWheelSteering(bool on);
  void setMasterVolume(float v);
  void setTimeScale(double scale);
  void sendEvent(const std::string& suffix);
  static std::string levelEvent(int level, const std::string& suffix);
  int memoryMB() const;
  int getKey(const std::string& key) const;
  void setKey(const std::string& key, int value);

  bool playerCrossed_ = false;  // the player's first crossing decided the race
  bool levelWon_ = false;       // the reward of this race was paid
};

}  // namespace game

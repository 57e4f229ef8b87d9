// The race level controller: start lights, opponents, the countdown, the finish, reward and chain.
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/LevelController.h"

namespace engine {
class AudioSource;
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

class RaceModeIGM : public LevelController {
 public:
  RaceModeIGM();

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
  engine::Ref<engine::GameObject> timeFinishedPanel;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::GameObject> controlButtons;
  engine::Ref<engine::GameObject> modeDialogue;
  engine::Ref<engine::Text> LevelFailInfo;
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

  // --- State ---
  std::vector<engine::Ref<engine::GameObject>> AICar;
  bool useNitro = false;

  // --- Lifecycle ---
  void awake() override;
  void start() override;
  void update() override;

  // --- Bound to buttons ---
  void NextLevel();
  void ResetCar();
  void SkipBtn();
  void camAngleChange();
  void ShowBackCamera();
  void ShowFrontCamera();
  void LevelFinished();

  // --- Called by the cars and the track ---
  // The finish line: PositionNo opponents crossed before; type 0 the player, 1 an opponent.
  void CheckPosition(int PositionNo, int type, engine::GameObject* car);
  void LevelFail();
  void UseNitro();
  void UseNitroStop();

  // --- Level flow ---
  engine::Routine StartingRace();
  void CalculateTime();
  void TimeFinished();
  void ShowLevelComplete();
  void MakingLevelComplete();
  void CalculatePoints();
  void UnlockNextLevel();

  // The player's place when crossing the line (1 the winner; 0 before that) and the race
  // clock then, in seconds from the green light.
  int finishPlace() const { return finishPlace_; }
  double finishTime() const { return finishTime_; }

  // The last level: the table length minus 1.
  int levelCount() const { return static_cast<int>(LevlesScript.size()) - 1; }
  LevelDataRaceModeScript* level() const;
  PlayerRaceScript* playerScript() const;
  int checkpointsPassed() const override;
  // The additive scene with the opponents' navigation data of a level ("" for none).
  static std::string navigationScene(int level);

 protected:
  void onPaused() override;
  void onResumed() override;
  void requestPauseAd() override;
  void onRestart() override;

 private:
  bool reloadOnFirstEntry();
  void loadNavigation();
  bool setUpLevel();
  void spawnPlayer();
  void spawnOpponents();
  void releaseCars();
  void setLight(size_t index, const std::string& sprite);
  void easeFollowDistance();
  void showChaseCamera(bool on);
  void showLoadingAd();

  bool playerCrossed_ = false;  // the player's first crossing decided the race
  bool levelWon_ = false;       // the reward of this race was paid
  int finishPlace_ = 0;
  double finishTime_ = 0.0;
};

}  // namespace game

// The bike level controller: preview, ride, finish camera, reward, unlock and the chain to the derby.
#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/CourseLevelController.h"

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

class BikeModeManager : public CourseLevelController {
 public:
  BikeModeManager();

  // Class-wide, for the whole program run: the next bike scene asks for the level-complete
  // interstitial when it becomes active.
  static inline bool LevelCompleteboolad = false;

  // --- Scene references ---
  engine::Ref<engine::GameObject> ShowAdAfter3Sec;
  engine::Ref<engine::GameObject> cameraObject;
  engine::Ref<engine::BikeFollowCamera> followCamera;
  std::vector<engine::Ref<LevelDataScript>> LevlesScript;  // indexed by the level number, from 0
  std::vector<engine::TemplateRef> PlayerBikes;            // one bike per level

  // --- Found when the scene starts ---

  // --- State ---

  // --- Lifecycle ---
  void onEnable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  // --- Called by the rider and the intro fly-through ---
  void LevelFinished();
  void move_To_New_Scene();
  void ShowingAdsAfter3SecMsg();
  void SkipBtn();

  // --- Bound to buttons ---
  void NextLevel();
  void camAngleChange();
  void ResetCar();
  void LevelFail();

  // --- Level flow ---
  void ShowLevelComplete();
  void ShowAd();

  int levelCount() const { return static_cast<int>(LevlesScript.size()); }
  LevelDataScript* level() const;
  BikeColliderController* rider() const;

 private:
  void setUpLevel();
  void spawnBike();
  void startPreview();
  void respawnRider();
  void consumeReward();
  engine::Routine stayIfTheCityFails(int moveToCityBefore);
  void stayOnTheRide(int moveToCityBefore);

  bool completed_ = false;  // the reward of this run was paid
};

}  // namespace game

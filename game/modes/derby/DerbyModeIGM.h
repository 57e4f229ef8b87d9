// The derby level controller: arena set-up, countdown, chasers, timer, pickups, win, loss and the chain.
#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/LevelController.h"

namespace engine {
class ChaseCamera;
class GameObject;
class Image;
class MeshRenderer;
class RigidBody;
class Text;
}  // namespace engine

namespace game {

class LevelDataDerbyModeScript;

class DerbyModeIGM : public LevelController {
 public:
  DerbyModeIGM();

  // Class-wide, for the whole program run: set by Next; the next derby scene asks for an
  // interstitial when it becomes active and clears it.
  static inline bool LevelCompleteboolad = false;

  // --- Scene references ---
  engine::Ref<engine::ChaseCamera> chaseCamera;
  // Indexed by the level number; entry 0 is unused (the menu numbers derby levels from 1).
  std::vector<engine::Ref<LevelDataDerbyModeScript>> LevlesScript;
  std::vector<engine::TemplateRef> PlayerVehicles;   // by the garage's vehicle index
  std::vector<engine::TemplateRef> OpponentPlayers;  // template i for opponent i
  engine::TemplateRef position;                      // the floating health panel
  engine::TemplateRef healthobject;                  // the health pickup
  engine::Ref<engine::GameObject> positionCanvas;
  engine::Ref<engine::GameObject> timeFinishedPanel;
  engine::Ref<engine::GameObject> noRewardPanel;
  engine::Ref<engine::GameObject> CrackPanel;
  engine::Ref<engine::Text> StartRaceText;
  engine::Ref<engine::Text> CarsLeftText;
  engine::Ref<engine::Text> ChancesLeftText;
  engine::Ref<engine::Image> HealthImage;
  std::vector<engine::Ref<engine::MeshRenderer>> enviornmentMeshRenderer;
  std::vector<std::string> enviornmentMaterial;

  // --- State ---
  std::vector<engine::Ref<engine::GameObject>> positionpanel;
  std::vector<engine::Ref<engine::GameObject>> AICar;
  int TotalChancesleft = 1000;
  bool startGame = false;
  float respawingtime = 0.0f;

  // --- Lifecycle ---
  void onEnable() override;
  void start() override;
  void update() override;

  // --- Called by the opponents and the player's vehicle ---
  void RemoveCar(engine::GameObject* car);
  void StartChasing();
  void playerHit();
  void MissionFail();
  void showCarckPanel();
  void startSpawnHealthObj();

  // --- Bound to buttons ---
  void startTheRace();
  void NextLevel();
  void camAngleChange();
  void ResetCar();
  void ExtraTimeBTN() override;

  // --- Level flow ---
  engine::Routine StartingRace();
  engine::Routine ShowMissionFail();
  engine::Routine SpawnHealthObject();
  void startRace();
  void chasePlayer();
  void CalculateTime();
  void TimeFinished();
  void LevelFinished();
  void ShowLevelComplete();
  void CalculatePoints();
  void UnlockNextLevel();
  void LevelFail();
  void HideText();
  void HideCrackPanel();
  void bannerShow();

  // The last level: the table length minus 1.
  int levelCount() const { return static_cast<int>(LevlesScript.size()) - 1; }
  LevelDataDerbyModeScript* level() const;

 protected:
  void onRestart() override {}

 private:
  void setUpLevel();
  void dressEnvironment();
  void spawnPlayer();
  void spawnOpponents();
  void spawnPanel(engine::GameObject& car, int i);
  void setUpDriver(engine::GameObject& car, int i);
  void release(engine::GameObject* car);
  void pickUpRewardResult();
  void showMessage(const std::string& text, const glm::vec4* colour);
  void putPlayerAtStart(bool stop);

  bool won_ = false;  // the win of this level was counted
};

}  // namespace game

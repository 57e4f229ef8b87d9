// The flow every level controller shares: settings and device, analytics with its memory gate,
// pause and resume, the driving controls, spawning, timer and points, the ways out.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "game/foundation/LevelScene.h"

namespace engine {
class AudioSource;
class CarController;
class ChaseCamera;
class GameObject;
class RigidBody;
class Text;
class Transform;
struct TypeInfo;
class TypeRegistry;
}  // namespace engine

namespace game {

class PathProgress;

class LevelController : public LevelScene {
 public:
  // What tells one mode's flow from another's.
  struct Flow {
    const char* eventPrefix = "";         // "stunt", "race", "Bike", "derby"
    int eventMemoryMB = -1;               // the mode's events need more memory than this; -1: always sent
    int levelLoadAdMemoryMB = 2048;       // the level-load interstitial needs more memory than this
    float musicVolume = 0.5f;             // the music with the sound on
    Leaving modeSelection;                // the way back to the mode selection
    bool steeringFollowsControls = true;  // hiding the driving controls also turns wheel steering off
    // The class-wide level-complete flag of the mode: set by Next, consumed by the next scene.
    bool* levelCompleteAd = nullptr;
  };

  // The flow of no mode in particular: what a scene gets that names the base type itself.
  LevelController();

  static constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

  // --- Scene references every level scene has ---
  std::vector<engine::Ref<engine::GameObject>> OptionalItems;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailPanel;
  engine::Ref<engine::Text> currentPoints;
  engine::Ref<engine::Text> TotalPoints;
  engine::Ref<engine::Text> TimeShow;
  engine::Ref<engine::AudioSource> BackGroundMusic;
  engine::Ref<engine::AudioSource> ButtonClickSound;
  engine::Ref<engine::AudioSource> ButtonBackSound;

  // --- State ---
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> spawnPoint;
  int currentLevel = 0;
  int points = 0;
  float timer = 0.0f;
  int minutes = 0;
  int seconds = 0;
  bool useTimer = false;
  bool GameFinished = false;
  bool useSteeringWheel = false;
  bool camAngle = true;

  // --- Lifecycle ---
  void onEnable() override;
  void lateUpdate() override;

  // --- Bound to buttons ---
  void PauseButton(engine::GameObject* panel);
  void ResumeButton(engine::GameObject* panel);
  void RestartLevel();
  void LoadScene(const std::string& sceneName);
  void modeSelectionClick();
  virtual void ExtraTimeBTN();
  void playButtonSound() {}
  void playButtonBackSound() {}

  // --- Level flow ---
  void HideObjects();
  void ShowObjects();
  void CheckSound();
  void ShowLevelLoadAd();
  void showlevelcompletead();

  // The mode's event name for a level: prefix + level + suffix.
  std::string levelEvent(int level, const std::string& suffix) const;
  std::string levelEvent(const std::string& suffix) const { return levelEvent(currentLevel, suffix); }

  // --- What a recording of the run reads ---
  // "complete" or "fail" once the level's result panel shows; null while the run goes on.
  virtual const char* runOutcome() const;
  // Checkpoints the player has passed (-1 for a mode without them).
  virtual int checkpointsPassed() const { return -1; }

  // The player's car controller; null before the spawn or for a vehicle without one.
  engine::CarController* playerCar() const;

  // The shared fields and operations, registered once; every controller's type inherits them.
  static const engine::TypeInfo& registerType(engine::TypeRegistry& registry);

 protected:
  explicit LevelController(const Flow& flow);

  // --- Hooks of a mode ---
  // Extra steps of the pause and resume buttons.
  virtual void onPaused() {}
  virtual void onResumed() {}
  // The pause panel's interstitial request.
  virtual void requestPauseAd();
  // The events and ad calls of a restart, before the scene reloads.
  virtual void onRestart();

  // --- Helpers ---
  // The garage's occasions are cleared (and the fuel one set or cleared) and a rewarded video asked for.
  void requestRewardedVideo(bool forFuel);
  int getKey(const std::string& key) const;
  void setKey(const std::string& key, int value);
  int memoryMB() const;
  bool eventsAllowed() const;
  void sendEvent(const std::string& suffix);
  void sendLevelEvent(int level, const std::string& suffix);
  // The first-attempt rule of a clear (first-attempt event, then the overall one) and of a
  // derby failure (one or the other), both behind the mode's memory gate.
  void sendClearEvents(const std::string& markerKey, const std::string& firstSuffix, const std::string& overallSuffix);
  void sendFailEvents(const std::string& markerKey, const std::string& firstSuffix, const std::string& overallSuffix);
  void setWheelSteering(bool on);
  void setTiltSteering(bool on);
  // "Controls": 1 steering wheel, 2 tilt, anything else the buttons.
  void applyControls(int controls);
  void scheduleLevelLoadAd();
  void scheduleLevelCompleteAd();
  void stopBusyIndicator();
  void setFarClip(engine::GameObject* cameraRoot);
  // Spawns a template at a pose; null (and a log line) when there is no template or pose.
  engine::GameObject* spawnAt(const std::vector<engine::TemplateRef>& templates, int index, engine::GameObject* at);
  // The vehicle of "SelectedVehicle" at spawnPoint, kept as Player.
  engine::GameObject* spawnPlayerVehicle(const std::vector<engine::TemplateRef>& templates);
  engine::RigidBody* playerBody() const;
  // The counter of the player's path script (0 without one). A recording asks every frame, so
  // the script is looked up again only for another vehicle.
  int pathCounter(const std::function<PathProgress*()>& scriptOfPlayer) const;
  void freezePlayer(bool frozen);
  // minutes, seconds and TimeShow ("00:00") from timer.
  void showTime();
  void setTimeColor(const glm::vec4& c);
  // points += amount; "TotalPoints" += points; both texts updated.
  void payPoints(int amount);
  void raiseProgress(const std::string& progressKey, int levelCount);
  // The level is won: the fail panel goes, the driving controls hide, and the level's complete
  // panel follows 3 s later.
  void finishRun(std::function<void()> showLevelComplete);
  // The level is won in view of its finish: the clear events (first attempt by markerKey), the
  // camera (its following stopped by the caller) put at the level's finish pose when both are
  // there, then finishRun.
  void finishInView(const std::string& markerKey, engine::Transform* camera, const engine::GameObject* finishPose,
                    std::function<void()> showLevelComplete);
  // The camera button switches the chase camera (when there is one) between a far framing, while
  // camAngle is set, and a near one.
  struct Framing {
    float distance, height;
  };
  void switchFraming(engine::ChaseCamera* chase, Framing farView, Framing nearView);
  // The clock ran out: that panel shows, the timer stops, the controls hide and the car stands.
  void timeOver(const engine::Ref<engine::GameObject>& panel);
  // Time granted (a reward or a purchase): the controls are back and the timer runs with that much more.
  void addTime(float extraSeconds);
  void reloadLevel();
  // Loads the next mode's scene; when it cannot be loaded the loading screen and the spinner go
  // away again, so the result panel stays usable.
  bool chainTo(const std::string& sceneName);

  const Flow flow_;
  // The clock text last made, for the whole seconds it shows.
  std::string shownTime_;
  int shownWhole_ = 0;

 private:
  mutable engine::Ref<engine::GameObject> pathCounterOf_;
  mutable engine::Ref<PathProgress> pathScript_;
};

}  // namespace game

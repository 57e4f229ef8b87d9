// Records every level run: where it started, the player's input of every frame and fixed step,
// the vehicles' state each second of game time, the player's poses and checkpoints, the finish.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/platform/ReplayFile.h"
#include "game/foundation/LevelRun.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace game {

class LevelController;

// A run starts when a scene with a level controller replaces the scenes before it, and ends
// when that controller's result panel shows (then onFinished gets the record); a run left
// before that (a restart, the menu, quitting) is dropped. The world's state is taken just
// before the level's scene loads, so a replay can load it from exactly there.
class ReplayRecorder : public engine::System {
 public:
  struct Identity {
    std::string gameVersion;
    std::uint64_t seed = 1;
    double frameDt = 1.0 / 60.0;
  };

  ReplayRecorder(engine::World& world, Identity identity);
  ~ReplayRecorder() override;

  // The controllers' values that outlive a scene (supplied by the game, which knows them all).
  std::function<std::map<std::string, int>()> classValues;
  // A run that reached its result.
  std::function<void(const engine::ReplayData&)> onFinished;

  bool recording() const { return recording_; }
  // Runs end ("cut") after this many fixed steps at the latest; 0: no limit (tests bound runs).
  void setStepLimit(std::uint32_t steps) { stepLimit_ = steps; }
  // The driving bot was switched between two frames (a script's autopilot).
  void autopilot(bool on);
  const engine::ReplayData& current() const { return run_; }

  void sceneWillLoad(const std::string& name, bool single) override;
  void sceneLoaded(engine::Scene& scene, bool single) override;
  void preUpdate() override;
  void fixedStep(double dt) override;
  void endFrame() override;

 private:
  void clicked(const engine::Button& button);
  void recordInput();
  void recordStep();
  void finish(const char* outcome);
  void reserveRoom();
  void stop();

  engine::World& world_;
  Identity identity_;
  engine::ReplayData before_;  // the world just before the last replacing load
  engine::ReplayData run_;
  bool recording_ = false;
  bool inFrame_ = false;
  engine::Ref<LevelController> controller_;
  PlayerCar playerCar_;
  std::vector<engine::ReplayEvent> between_;  // clicks and switches since the last frame
  std::set<std::string> held_;
  float analog_ = 0.0f;
  int touches_ = 0;
  int checkpoints_ = 0;
  std::uint32_t stepLimit_ = 0;
};

}  // namespace game

// Plays a recorded level run again: the world set up as the run started, the recorded frame
// times, the player's input before each frame and the vehicle's input in each fixed step; it
// compares the vehicles' state every second and the finish with the recording.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/platform/ReplayFile.h"
#include "game/foundation/LevelRun.h"

namespace engine {
class World;
}

namespace game {

class LevelController;

class ReplayPlayer : public engine::System {
 public:
  ReplayPlayer(engine::World& world, engine::ReplayData data);
  ~ReplayPlayer() override;

  // Switches the driving bot as the recorded run did (the game's autopilot; absent: a recorded
  // switch is a divergence).
  std::function<bool(bool on)> autopilot;

  // Restores the clock and the random draws and loads the level's scene as the game entered it
  // (the settings and the class-wide values are the caller's to restore first). False, with the
  // reason, when the scene does not load or is not a level.
  bool begin(std::string* error);
  // Every recorded frame has run (or the run could not go on).
  bool done() const;
  // The real time of the coming frame.
  double frameDt() const;
  // The player's input of the coming frame: keys, held inputs, pointer events, button clicks.
  void beforeFrame();

  // The replay reached the recorded finish on the recorded frame, with the recorded points and
  // every state hash the same.
  bool reached() const;
  // What differed first ("" when nothing did).
  const std::string& divergence() const { return divergence_; }
  const engine::ReplayData& data() const { return data_; }
  std::uint32_t frame() const { return frame_; }
  // The finish this replay saw (valid once done).
  const std::string& outcome() const { return outcome_; }
  std::uint32_t finishFrame() const { return finishFrame_; }
  int points() const { return points_; }

  void preUpdate() override;
  void fixedStep(double dt) override;
  void endFrame() override;

 private:
  void diverge(const std::string& what);
  void driveThePlayer();
  void click(const std::string& path);

  engine::World& world_;
  engine::ReplayData data_;
  engine::Ref<LevelController> controller_;
  PlayerCar playerCar_;
  std::uint32_t frame_ = 0;  // frames run
  std::uint32_t step_ = 0;   // fixed steps run
  std::size_t nextEvent_ = 0;
  std::string divergence_;
  std::string outcome_;
  std::uint32_t finishFrame_ = 0;
  std::uint32_t finishStep_ = 0;
  int points_ = 0;
  bool begun_ = false;
  bool stopped_ = false;
};

}  // namespace game

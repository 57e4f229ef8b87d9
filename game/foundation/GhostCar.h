// The ghost: the player's best finished run of the level, as a translucent car that drives along
// with the player (it touches nothing), and the time difference at each checkpoint on the HUD.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/ReplayFile.h"
#include "game/foundation/LevelRun.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class LevelController;

// It sits in the stunt, hurdle and race scenes. The best run comes from the data folder's
// replays (ReplayLibrary); there is no ghost without one, or with "GhostOff" set to 1. The ghost
// sets off when the player's vehicle first moves, from where the best run first moved: both runs
// then count the same game time, whatever the intros took.
class GhostCar : public engine::Component {
 public:
  // The HUD text of the difference at the last checkpoint ("-0.40 s" ahead, "+1.25 s" behind);
  // empty between them.
  engine::Ref<engine::Text> GhostTime;
  // The dark plate under the difference (it reads against a bright sky); shown with it.
  engine::Ref<engine::GameObject> GhostTimeBack;
  glm::vec4 tint{0.55f, 0.85f, 1.0f, 0.4f};
  float showSeconds = 2.0f;     // how long a difference stays on the HUD
  float betweenSeconds = 3.0f;  // the shortest time between two differences shown

  void start() override;
  void fixedUpdate() override;
  void lateUpdate() override;

  // For tests: the best run driving along, its translucent copy, the last difference shown.
  bool hasRun() const { return run_.has_value(); }
  engine::GameObject* ghost() const { return ghost_.get(); }
  std::optional<double> lastDifference() const { return lastDifference_; }

 private:
  void build(engine::GameObject& car);
  void place(double ghostStep);
  void checkpoints();
  void show(double difference);
  void showPlate(bool on);
  // Fixed steps since the level's first frame (counted by the clock, so a frame the ghost's
  // object misses is not lost).
  std::int64_t stepsSinceStart() const;

  std::optional<engine::ReplayData> run_;
  engine::Ref<LevelController> controller_;
  PlayerCar playerCar_;
  engine::Ref<engine::GameObject> ghost_;
  double startedAt_ = 0.0;       // the clock's fixed time as the level started
  std::int64_t step_ = 0;        // fixed steps of this run
  std::int64_t liveStart_ = -1;  // the step at which the player first drove
  std::int64_t runStart_ = 0;    // the step at which the best run first drove
  int passed_ = 0;
  double hideAt_ = -1.0;
  double lastShownAt_ = -1e9;
  std::optional<double> lastDifference_;
};

}  // namespace game

// The levels driven alone along a course (stunt, hurdle, bike): the preview's skip button, the
// first-run controls choice, the tutorial, the rate-us, cross-promotion and reward panels.
#pragma once
#include "engine/core/Ref.h"
#include "game/foundation/LevelController.h"

namespace engine {
class GameObject;
struct TypeInfo;
class TypeRegistry;
}  // namespace engine

namespace game {

class CourseLevelController : public LevelController {
 public:
  // The flow of no mode in particular: what a scene gets that names the base type itself.
  CourseLevelController() = default;

  // --- Scene references ---
  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<engine::GameObject> tutoObjects;
  engine::Ref<engine::GameObject> modeDialogue;
  engine::Ref<engine::GameObject> ownAd;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::GameObject> noRewardPanel;
  engine::Ref<engine::GameObject> RewardAdPanel;
  engine::Ref<engine::GameObject> SetControls1stTime;

  // --- Bound to buttons ---
  void rateUS();
  void ownadClick();
  void ownadCloseClick();
  void ShowRewardAd();
  void ShowNoRewardAd();

  // The shared fields and operations, registered once; both modes' types inherit them.
  static const engine::TypeInfo& registerType(engine::TypeRegistry& registry);

 protected:
  explicit CourseLevelController(const Flow& flow) : LevelController(flow) {}

  // The rate-us panel keeps the banners down.
  bool bannersBlocked() const override;

  // From the second level on the skip button draws the eye.
  void pointAtSkipButton(int fromLevel);
  // The first time the main level scene opens, the player chooses the driving controls.
  void askForControlsOnce();
  // The tutorial shows until the player has seen it.
  void showTutorialIfNew();
  // A level completed counts toward the rate-us panel; without it the rectangle banner shows.
  void countRateUs();
  // The rewarded video was not watched to the end.
  void noReward();
};

}  // namespace game

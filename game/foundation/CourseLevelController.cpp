// What the stunt and bike level controllers share beyond the level flow.
#include "game/foundation/CourseLevelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/AttentionAnimation.h"
#include "game/foundation/AppLinks.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RateUs.h"
#include "game/foundation/SceneObjects.h"

namespace game {

// Adds prompts and panels to the level flow, mostly by showing or hiding scene objects and by
// reading settings keys that remember what the player has already seen. Registration runs through
// addOnce and registers the base LevelController on the way, so several derived types can call it.
const engine::TypeInfo& CourseLevelController::registerType(engine::TypeRegistry& r) {
  using C = CourseLevelController;
  return r.addOnce<C>("CourseLevelController", [&r](engine::TypeBuilder<C> t) {
    t.inherits(LevelController::registerType(r))
        .fields(AERO_NAMED(C, rateUs, tutoObjects, modeDialogue, ownAd, SkipButton, noRewardPanel, RewardAdPanel,
                           SetControls1stTime))
        .ops(AERO_NAMED(C, rateUS, ownadClick, ownadCloseClick, ShowRewardAd, ShowNoRewardAd));
  });
}

// Holds banners back for as long as the rating panel is showing.
bool CourseLevelController::bannersBlocked() const { return SceneObjects::showing(rateUs); }

// The level limit is inclusive: with fromLevel 3, level 3 already gets the animation. A missing
// button or animation is passed over.
void CourseLevelController::pointAtSkipButton(int fromLevel) {
  if (engine::GameObject* skip = SkipButton.get(); skip && currentLevel >= fromLevel)
    if (auto* anim = skip->getComponent<engine::AttentionAnimation>()) anim->setEnabled(true);
}

void CourseLevelController::askForControlsOnce() {
  const engine::Scene* active = world().activeScene();
  // Only the scene with build index 2 asks, and the key written below keeps later calls from
  // asking again.
  if (active && active->buildIndex() == 2 && getKey(keys::setControlDB) == 0) {
    SceneObjects::show(SetControls1stTime, true);
    setKey(keys::setControlDB, 1);
  }
}

// The key is only read here, so the tutorial appears on each call until something else changes it
// from 0.
void CourseLevelController::showTutorialIfNew() {
  if (getKey(keys::tutoshow) == 0) SceneObjects::show(tutoObjects, true);
}

void CourseLevelController::countRateUs() {
  Prefs prefs(world());
  // The rectangle banner is requested only when countOccasion returns false.
  if (!RateUs::countOccasion(prefs, rateUs)) bannerShowRectangle();
}

void CourseLevelController::noReward() {
  SceneObjects::show(noRewardPanel, true);
  SceneObjects::show(RewardAdPanel, false);
  // Clears the result key, so an earlier video's value is not read as a new one.
  setKey(keys::rewardWacthed, 0);
}

void CourseLevelController::rateUS() { RateUs::rate(world()); }

// The panel closes before the link is tried and stays closed if opening fails, as the result is
// ignored.
void CourseLevelController::ownadClick() {
  SceneObjects::show(ownAd, false);
  AppLinks::open(world(), AppLinks::promoted(1));
}

void CourseLevelController::ownadCloseClick() { SceneObjects::show(ownAd, false); }

void CourseLevelController::ShowRewardAd() { SceneObjects::show(RewardAdPanel, true); }
void CourseLevelController::ShowNoRewardAd() { SceneObjects::show(noRewardPanel, true); }

}  // namespace game

// The pause flag and the clock, the master volume, panels, the way out and the banners of a playing scene.
#include "game/foundation/LevelScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/ads/Banners.h"
#include "game/foundation/SceneObjects.h"

namespace game {

namespace {
// Start and stop of the banner loop share this name, so stopping it leaves the scene's other
// routines running.
constexpr const char* kBannerHiding = "bannerHideRectanlgeRepeat";
}  // namespace

const engine::TypeInfo& LevelScene::registerType(engine::TypeRegistry& r) {
  using S = LevelScene;
  return r.addOnce<S>("LevelScene", [](engine::TypeBuilder<S> t) {
    t.fields(AERO_NAMED(S, loadingScreen)).ops(AERO_NAMED(S, ActivatePanel, DeactivatePanel));
  });
}

// The banner loop has no end of its own, so it is ended here along with every pending call.
void LevelScene::onDisable() {
  cancelInvoke();
  stopAllRoutines();
}

// Coming back to the application must not start a level the player had paused: with paused false
// and IsAlreadyPaused true the scale stays 0. The flag is only read here, so it still tells the
// level's own pause apart from the application's.
void LevelScene::onApplicationPause(bool paused) { setTimeScale(paused || IsAlreadyPaused ? 0.0 : 1.0); }

void LevelScene::ActivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(true);
}

void LevelScene::DeactivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
}

void LevelScene::setMasterVolume(float v) {
  if (auto* m = world().service<engine::AudioMixer>()) m->setGlobalVolume(v);
}

void LevelScene::setTimeScale(double scale) { world().time().timeScale = scale; }

void LevelScene::runClock() {
  setTimeScale(1.0);
  IsAlreadyPaused = false;
}

void LevelScene::stopClock() {
  IsAlreadyPaused = true;
  setTimeScale(0.0);
}

void LevelScene::leave() { leave(Leaving{}); }

void LevelScene::leave(const Leaving& how) {
  // With resumeTime false both the time scale and the pause flag stay as they are, so a held level
  // is left at scale 0.
  if (how.resumeTime) runClock();
  SceneObjects::show(loadingScreen, true);
  if (how.hideBanners) bannerHideRect();
}

// --- Banners -------------------------------------------------------------------------------------

void LevelScene::findAdControllers() { Banners::find(world(), AdCallerScriptComboObj, rectangleBannerAd_aa); }

// Hides at once, then again after each 3 second wait. A banner shown while this loop runs is taken
// down at its next pass, so stopBannerHiding has to come before a banner that should stay.
engine::Routine LevelScene::bannerHideRectanlgeRepeat() {
  for (;;) {
    bannerHideRect();
    co_await engine::seconds(3.0);
  }
}

void LevelScene::startBannerHiding() {
  // At most one hiding loop runs at a time.
  stopRoutine(kBannerHiding);
  startRoutine(bannerHideRectanlgeRepeat(), kBannerHiding);
}

void LevelScene::stopBannerHiding() { stopRoutine(kBannerHiding); }

void LevelScene::bannerShowRectangle() {
  // The block is asked only when showing; hiding goes through regardless.
  if (!bannersBlocked()) Banners::showBoth(AdCallerScriptComboObj, rectangleBannerAd_aa, true);
}

void LevelScene::bannerHideRect() { Banners::showBoth(AdCallerScriptComboObj, rectangleBannerAd_aa, false); }

}  // namespace game

// City free ride: riding time and its ad announcements, pause and resume, rate-us, restart, leaving and banners.
#include "game/modes/bike/GameManagerSceneDayBike.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/RateUs.h"
#include "game/foundation/SceneObjects.h"

namespace game {

namespace {
constexpr int kAnalyticsMemoryMB = 1024;  // free-ride events need more than this
}  // namespace

void GameManagerSceneDayBike::sendEvent(const std::string& name) {
  if (CustomAnalytics::memoryAbove(world(), kAnalyticsMemoryMB)) CustomAnalytics::eventMessage(world(), name);
}

bool GameManagerSceneDayBike::bannersBlocked() const { return SceneObjects::showing(rateUs); }

// --- Lifecycle ---------------------------------------------------------------------------------

void GameManagerSceneDayBike::start() {
  findAdControllers();
  SceneObjects::show(loadingScreen, false);
  startBannerHiding();
  sendEvent("Bike_Free_Mode_Start");
}

void GameManagerSceneDayBike::update() { countRidingTime(); }

void GameManagerSceneDayBike::countRidingTime() {
  // Scaled frame time: the pause panel's time scale 0 keeps the clock still.
  timer += world().time().deltaTime;
  const int whole = static_cast<int>(timer);
  minutes = whole / 60;
  seconds = whole % 60;
  if (whole >= adEverySeconds) announceAd();
}

void GameManagerSceneDayBike::announceAd() {
  sendEvent("Bike_Free_Mode_4_Minutes");
  SceneObjects::show(ShowAdAfter3Sec, true);
  timer = 0.0;
  invoke("ShowAd", adAfterMessageSeconds, [this] { ShowAd(); });
}

void GameManagerSceneDayBike::ShowAd() {
  // Asked whatever the device's memory: only the events are gated.
  Prefs(world()).set(keys::loadAdCallDB, 1);
  SceneObjects::show(ShowAdAfter3Sec, false);
}

// --- Pause ----------------------------------------------------------------------------------------

void GameManagerSceneDayBike::PauseButton(engine::GameObject* panel) {
  sendEvent("Bike_Free_Mode_pause");
  if (panel) panel->setActive(true);
  stopBannerHiding();
  Prefs(world()).set(keys::loadAdCallDB, 1);
  countRateUs();
  setMasterVolume(0.0f);
  stopClock();
}

void GameManagerSceneDayBike::countRateUs() {
  Prefs prefs(world());
  // The counter is shared with the stunt and bike level completions.
  if (!RateUs::countOccasion(prefs, rateUs)) bannerShowRectangle();
}

void GameManagerSceneDayBike::ResumeButton(engine::GameObject* panel) {
  runClock();
  setMasterVolume(1.0f);
  sendEvent("Bike_Free_Mode_Resume");
  if (panel) panel->setActive(false);
  if (SceneObjects::showing(rateUs)) SceneObjects::show(rateUs, false);
  startBannerHiding();
  bannerHideRect();
}

// --- Leaving -------------------------------------------------------------------------------------------

// A scene that cannot be loaded leaves the ride as it was: no loading screen in the way, and
// the pause panel (if it was open) still holding the game. A file that is there but does not
// build fails only when the load is applied at the end of the frame; this scene then still
// runs a frame later, and the routine (destroyed with the scene otherwise) puts things back.
void GameManagerSceneDayBike::loadOrStay(bool requested, bool wasPaused) {
  if (requested) return startRoutine(stayIfNotLoaded(wasPaused), "stayIfNotLoaded");
  stay(wasPaused);
}

engine::Routine GameManagerSceneDayBike::stayIfNotLoaded(bool wasPaused) {
  co_await engine::nextFrame();
  co_await engine::nextFrame();
  stay(wasPaused);
}

void GameManagerSceneDayBike::stay(bool wasPaused) {
  SceneObjects::show(loadingScreen, false);
  if (!wasPaused) return;
  stopClock();
}

void GameManagerSceneDayBike::RestartLevel() {
  const bool wasPaused = IsAlreadyPaused;
  leave();
  sendEvent("Bike_Free_Mode_restart");
  const engine::Scene* active = world().activeScene();
  loadOrStay(active && world().loadScene(active->buildIndex()), wasPaused);
}

void GameManagerSceneDayBike::LoadScene(const std::string& sceneName) {
  const bool wasPaused = IsAlreadyPaused;
  leave();
  const bool loaded = world().loadScene(sceneName);
  if (!loaded) spdlog::error("GameManagerSceneDayBike: the scene \"{}\" is not available; the ride goes on", sceneName);
  loadOrStay(loaded, wasPaused);
}

void GameManagerSceneDayBike::rateUS() { RateUs::rate(world()); }

}  // namespace game

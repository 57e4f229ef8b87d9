// The city free ride's controller on a small scene: the 4-minute ad cycle, pause and its rate-us turn, the memory gate,
// leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "game/ads/AdsCallerManager.h"
#include "game/modes/bike/GameManagerSceneDayBike.h"
#include "tests/support/SceneJson.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::component;
using testing_support::object;

// Builds a throwaway content folder with a tiny city scene, boots the game host into it, then
// drives the ride's controller by calling its button methods directly and stepping game time.
// RideHost owns both the folder and the host, and start() leaves the controller it found in m.
// Results are read from three places: the panels' active flags, integer settings that carry
// requests to the ad side, and the list of analytics events sent in this run. start() has to come
// before any use of the controller, and markStart() before rideTo(), which measures from the time
// stored there.
constexpr const char* kCity = "Scene Day Bike";

// loadingScreen starts active and the other panels inactive, so a test can tell what the
// controller itself switched. PausePanel is not wired to the manager, because the pause and resume
// methods take it as an argument.
json cityScene() {
  auto panel = [](const std::string& name, bool active) { return object(name, {{"active", active}}); };
  json canvas =
      object("Canvas", {{"components", json::array({component("Canvas")})},
                        {"children", json::array({panel("rateUs", false), panel("loadingScreen", true),
                                                  panel("ShowAdAfter3Sec", false), panel("PausePanel", false)})}});
  json manager =
      object("GameManagerSceneDayBike",
             {{"components",
               json::array({component("GameManagerSceneDayBike", {{"rateUs", "@Canvas/rateUs"},
                                                                  {"loadingScreen", "@Canvas/loadingScreen"},
                                                                  {"ShowAdAfter3Sec", "@Canvas/ShowAdAfter3Sec"}})})}});
  // The manager is listed before the canvas, so its "@Canvas/..." references point at objects that
  // come later in the list.
  return {{"scene", kCity}, {"objects", json::array({manager, canvas})}};
}

// The city scene, a menu to go home to and a scene file that does not build.
class FreeRideContent {
 public:
  // "Broken" is listed in build.json like the loadable scenes, so what stops it is its unknown
  // component type and not an unknown name. The unknown name is covered separately by
  // "NoSuchScene" in the last test.
  FreeRideContent() {
    dir.write("build.json", R"({"scenes": ["Splash", "MainMenu", "Game", "Scene Day Bike", "Broken"]})");
    dir.write("app.json", R"({"links": {"gameStore": "market://details?id=aerotrack"}})");
    dir.write("scenes/Scene Day Bike.json", cityScene().dump(1));
    dir.write("scenes/MainMenu.json", json{{"scene", "MainMenu"}, {"objects", {object("StandIn")}}}.dump());
    dir.write("scenes/Broken.json",
              R"({"scene": "Broken", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  }
  const std::filesystem::path& path() const { return dir.path(); }

 private:
  testing_support::TempDir dir;
};

class RideHost {
 public:
  // The default of 4096 MB is above the 1024 MB limit, so events are sent unless a test asks for
  // less memory.
  explicit RideHost(int memoryMB = 4096) : host(testing_support::hostOptions(memoryMB, content_.path())) {}

  // Runs one frame after the boot and only then looks the controller up, so tests see a scene
  // whose start code has already hidden the loading screen and sent its event.
  game::GameManagerSceneDayBike& start() {
    std::string err;
    EXPECT_TRUE(host.bootInto(kCity, &err)) << err;
    host.frame();
    m = host.world().findObjectOfType<game::GameManagerSceneDayBike>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  engine::World& world() { return host.world(); }
  // A key that was never written reads as 0, the same as one that was cleared.
  int key(const std::string& k) { return host.settings().getInt(k, 0); }
  void setKey(const std::string& k, int v) { host.settings().setInt(k, v); }
  // Counts exact name matches over the whole run. Events from before a scene reload stay in the
  // count, which is why a restart brings the start event to 2.
  long timesSent(const std::string& event) {
    const auto& all = host.analytics().sentThisRun();
    return std::count(all.begin(), all.end(), event);
  }
  // Looks at the object's own flag, not at its parents. An empty reference counts as not showing.
  bool showing(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  engine::GameObject* pausePanel() { return world().findAnywhere("PausePanel"); }
  std::string activeScene() {
    const engine::Scene* s = world().activeScene();
    return s ? s->name() : "";
  }
  // Rides until `total` seconds of game time have passed since the scene started.
  void rideTo(double total) { host.advance(total - (world().time().time - started_)); }
  // Call this right after start(). One frame has already run by then, so its deltaTime is taken
  // off again: if that frame was 0.02 s and ended at T, the ride starts at T - 0.02, and
  // rideTo(100) advances 99.98 s.
  void markStart() { started_ = world().time().time - world().time().deltaTime; }

 private:
  // Must stay declared before host. Members are built in this order, so the folder is written
  // before the host receives its path, and the host is destroyed while the folder member still
  // exists.
  FreeRideContent content_;
  double started_ = 0.0;

 public:
  aerotrack::GameHost host;
  // Null until start(), and not updated when a scene is reloaded; the restart test looks the new
  // controller up itself.
  game::GameManagerSceneDayBike* m = nullptr;
};

constexpr const char* k4Minutes = "Bike_Free_Mode_4_Minutes";

}  // namespace

TEST(FreeRideStart, HidesTheLoadingScreenStartsTheBannerLoopAndReportsTheStart) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  EXPECT_FALSE(h.showing(m.loadingScreen));
  // The routine is looked up by this exact string, so the spelling has to match the controller's.
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_EQ(h.timesSent("Bike_Free_Mode_Start"), 1);
  EXPECT_FALSE(h.showing(m.ShowAdAfter3Sec));
}

// One cycle runs like this: at 240 s the event goes out and the notice shows, and 3 s later
// LoadAdCallDB becomes 1 and the notice hides. The second event comes at 480 s and not at 483 s,
// because the timer restarts with the announcement and not with the ad request.
TEST(FreeRideAdCycle, AnnouncesAt240SecondsAsksThreeSecondsLaterAndAgain240SecondsOn) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  h.markStart();
  h.rideTo(239.9);
  EXPECT_EQ(h.timesSent(k4Minutes), 0);
  EXPECT_FALSE(h.showing(m.ShowAdAfter3Sec));
  // 239.9 s is 3 full minutes (180 s) plus 59 full seconds.
  EXPECT_EQ(m.minutes, 3);
  EXPECT_EQ(m.seconds, 59);
  h.rideTo(240.02);
  EXPECT_EQ(h.timesSent(k4Minutes), 1);
  EXPECT_TRUE(h.showing(m.ShowAdAfter3Sec));
  // The timer has restarted, so only about 0.02 s of the new cycle is on it.
  EXPECT_LT(m.timer, 0.05);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
  // 242.95 and 243.05 stand on either side of the 3 s delay.
  h.rideTo(242.95);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
  EXPECT_TRUE(h.showing(m.ShowAdAfter3Sec));
  h.rideTo(243.05);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  EXPECT_FALSE(h.showing(m.ShowAdAfter3Sec));
  // Without this reset the check at 483.05 would pass on the first cycle's request.
  h.setKey("LoadAdCallDB", 0);  // the ad controller served it
  h.rideTo(479.9);
  EXPECT_EQ(h.timesSent(k4Minutes), 1);
  h.rideTo(480.05);
  EXPECT_EQ(h.timesSent(k4Minutes), 2);
  h.rideTo(483.05);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
}

TEST(FreeRideAdCycle, TimeInThePauseMenuDoesNotCount) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  h.markStart();
  h.rideTo(100.0);
  m.PauseButton(h.pausePanel());
  // 400 s is longer than a whole cycle, so an event would show up here if paused time were
  // counted.
  h.host.advance(400.0);  // held at time scale 0
  EXPECT_EQ(h.timesSent(k4Minutes), 0);
  EXPECT_NEAR(m.timer, 100.0, 0.05);
  m.ResumeButton(h.pausePanel());
  // 100 + 139.8 = 239.8 s is just short of the limit, and the next 0.3 s passes it at 240.1 s.
  h.host.advance(139.8);
  EXPECT_EQ(h.timesSent(k4Minutes), 0);
  h.host.advance(0.3);
  EXPECT_EQ(h.timesSent(k4Minutes), 1);
}

// The notice appears at 240 s and the pause comes at 241 s, with about 2 s of the delay left. Ten
// seconds in the menu use up none of it, so 2.1 s after the resume are enough. The key is cleared
// after the pause, so that the 1 at the end is a new request.
TEST(FreeRideAdCycle, AnnouncementWaitsForTheResumeWhenThePauseSplitsTheThreeSeconds) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  h.markStart();
  h.rideTo(241.0);
  m.PauseButton(h.pausePanel());
  h.setKey("LoadAdCallDB", 0);  // the pause asked for its own interstitial
  h.host.advance(10.0);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
  EXPECT_TRUE(h.showing(m.ShowAdAfter3Sec));
  m.ResumeButton(h.pausePanel());
  h.host.advance(2.1);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
}

// The limit is strict: at exactly 1024 MB none of the five events is sent, and at 1025 MB each one
// is sent once. The ad request key is set in both cases.
TEST(FreeRideMemoryGate, EventsNeedMoreThan1024MegabytesButTheInterstitialsComeEitherWay) {
  struct Case {
    int memory;
    bool events;
  };
  for (Case c : {Case{1024, false}, Case{1025, true}}) {
    RideHost h(c.memory);
    game::GameManagerSceneDayBike& m = h.start();
    h.markStart();
    h.rideTo(243.1);
    EXPECT_EQ(h.key("LoadAdCallDB"), 1) << c.memory;
    // Cleared so that the next check sees the pause's own request and not the one from the ad
    // cycle.
    h.setKey("LoadAdCallDB", 0);
    m.PauseButton(h.pausePanel());
    EXPECT_EQ(h.key("LoadAdCallDB"), 1) << c.memory;
    m.ResumeButton(h.pausePanel());
    h.host.frame();
    m.RestartLevel();
    // The counts are read straight after RestartLevel(), before another frame runs. The reloaded
    // scene has not yet sent a second start event, so 1 holds for all five names.
    const long expected = c.events ? 1 : 0;
    for (const char* e :
         {"Bike_Free_Mode_Start", k4Minutes, "Bike_Free_Mode_pause", "Bike_Free_Mode_Resume", "Bike_Free_Mode_restart"})
      EXPECT_EQ(h.timesSent(e), expected) << e << " at " << c.memory << " MB";
  }
}

TEST(FreeRidePause, HoldsTheGameAsksForAnInterstitialAndResumeLetsItGo) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  engine::GameObject* panel = h.pausePanel();
  m.PauseButton(panel);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(m.IsAlreadyPaused);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  // The hiding routine has to stop during the pause, or it would take away the banner that the
  // pause menu may show.
  EXPECT_FALSE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  // Each counted pause moves this key one step towards the rate-us panel.
  EXPECT_EQ(h.key("rateus"), 1);
  h.world().setApplicationPaused(true);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 0.0);  // back from the background, still paused
  m.ResumeButton(panel);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(m.IsAlreadyPaused);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_TRUE(m.hasRoutine("bannerHideRectanlgeRepeat"));
  // With the pause menu closed, the same trip to the background and back does start time again.
  h.world().setApplicationPaused(true);
  EXPECT_EQ(h.world().time().timeScale, 0.0);
  h.world().setApplicationPaused(false);
  EXPECT_EQ(h.world().time().timeScale, 1.0);
}

namespace {

// The reference returned is to the view held by ads, so it is good only as long as that view is
// kept. One frame runs after InitBanner() before the caller reads the banner's state.
engine::AdsClient::Banner& topBanner(RideHost& h, game::AdsCallerManager& ads) {
  ads.InitBanner();
  EXPECT_TRUE(ads.bannerView) << "no banner in this host";
  h.host.frame();
  return *ads.bannerView;
}

}  // namespace

// A pause that finds 5 in the counter is the sixth and sets it back to 0. It shows the panel
// without a banner if the player has not rated, and only the banner if they have. Any lower value
// just goes up by one, such as 2 to 3, and the banner shows.
TEST(FreeRideRateUs, TheSixthCountedMomentShowsTheRateUsPanelAndNoBannersUnlessRated) {
  struct Case {
    int rateus, rated;
    bool panel, banner;
    int after;
  };
  for (Case c : {Case{5, 0, true, false, 0}, Case{5, 1, false, true, 0}, Case{2, 0, false, true, 3},
                 Case{4, 0, false, true, 5}}) {
    RideHost h;
    // Created in the kept scene before the ride boots, so that it survives the scene load and is
    // there for the controller to pick up.
    auto& ads = h.world().createObject("AdsManager", &h.world().keptScene()).addComponent<game::AdsCallerManager>();
    h.setKey("rateus", c.rateus);
    h.setKey("rateusdone", c.rated);
    game::GameManagerSceneDayBike& m = h.start();
    ASSERT_EQ(m.AdCallerScriptComboObj.get(), &ads);
    engine::AdsClient::Banner& banner = topBanner(h, ads);
    h.host.advance(3.1);  // the hiding loop has had its turn
    // The banner has to be hidden before the pause, so that its later state is the result of
    // PauseButton().
    EXPECT_FALSE(banner.visible());
    m.PauseButton(h.pausePanel());
    EXPECT_EQ(h.key("rateus"), c.after) << c.rateus << "/" << c.rated;
    EXPECT_EQ(h.showing(m.rateUs), c.panel) << c.rateus << "/" << c.rated;
    EXPECT_EQ(banner.visible(), c.banner) << c.rateus << "/" << c.rated;
    m.ResumeButton(h.pausePanel());
    // Resuming hides the rate-us panel and the banner in all four cases, whichever of them was up.
    EXPECT_FALSE(h.showing(m.rateUs));
    EXPECT_FALSE(banner.visible());
  }
}

TEST(FreeRideRateUs, RatingStoresTheAnswerAndOpensTheStorePage) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  m.rateUS();
  EXPECT_EQ(h.key("rateusdone"), 1);
  // Comparing the whole list also proves that only one link was opened. The address is the
  // gameStore entry written to app.json.
  EXPECT_EQ(h.host.links().opened(), (std::vector<std::string>{"market://details?id=aerotrack"}));
}

TEST(FreeRideLeaving, RestartReloadsTheRideWithItsClockAtZero) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  // Half a minute on the old clock makes a timer that survived the reload easy to see.
  h.host.advance(30.0);
  m.PauseButton(h.pausePanel());
  m.RestartLevel();
  EXPECT_TRUE(h.showing(m.loadingScreen));
  // The restart is pressed while time stands still, so it must set the scale back to 1 for the new
  // ride to move.
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  EXPECT_EQ(h.timesSent("Bike_Free_Mode_restart"), 1);
  // RestartLevel() does not swap the scene at once. These frames let the reload happen and the new
  // controller run its start code.
  h.host.frame();
  h.host.frame();
  auto* again = h.world().findObjectOfType<game::GameManagerSceneDayBike>();
  ASSERT_NE(again, nullptr);
  // m belongs to the old scene, so only its address is used from here on.
  EXPECT_NE(again, &m);
  EXPECT_LT(again->timer, 0.1);
  EXPECT_FALSE(h.showing(again->loadingScreen));
  EXPECT_EQ(h.timesSent("Bike_Free_Mode_Start"), 2);
}

TEST(FreeRideLeaving, HomeLoadsTheNamedScene) {
  RideHost h;
  game::GameManagerSceneDayBike& m = h.start();
  m.PauseButton(h.pausePanel());
  m.LoadScene("MainMenu");
  // The time scale is back at once, while the new scene becomes active only with the next frame.
  EXPECT_EQ(h.world().time().timeScale, 1.0);
  h.host.frame();
  EXPECT_EQ(h.activeScene(), "MainMenu");
}

// Covers an unknown scene name and a listed scene that fails to build. After either, the state
// must be what it was before LoadScene(): loading screen hidden, panel open, time at 0.
// LoadScene() sets the scale to 1 when it leaves for a good scene, so a failed load has to end
// with it back at 0.
TEST(FreeRideLeaving, ASceneThatDoesNotLoadLeavesThePausePanelUsable) {
  for (const char* scene : {"NoSuchScene", "Broken"}) {
    RideHost h;
    game::GameManagerSceneDayBike& m = h.start();
    engine::GameObject* panel = h.pausePanel();
    m.PauseButton(panel);
    m.LoadScene(scene);
    h.host.advance(0.1);
    EXPECT_EQ(h.activeScene(), kCity) << scene;
    EXPECT_FALSE(h.showing(m.loadingScreen)) << scene;
    EXPECT_TRUE(panel->activeSelf()) << scene;
    EXPECT_TRUE(m.IsAlreadyPaused) << scene;
    EXPECT_EQ(h.world().time().timeScale, 0.0) << scene;
    m.ResumeButton(panel);  // the panel still works
    EXPECT_EQ(h.world().time().timeScale, 1.0) << scene;
  }
}

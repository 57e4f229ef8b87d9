// Running the game headless or in a window.
#include "apps/aerotrack/GameApp.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/ScriptRunner.h"
#include "engine/platform/ReplayFile.h"
#include "engine/window/GameWindow.h"
#include "game/ClassValues.h"
#include "game/foundation/ReplayPlayer.h"
#include "game/foundation/ReplayRecorder.h"
#include "game/foundation/ReplayRequest.h"

namespace aerotrack {

// Carries out one run of the game and turns its end into the process exit status. run() first
// settles whether there is a window, then either plays a replay file or boots a GameHost and hands
// it to the script runner or the free loop. From then on a null window_ means headless for the
// other methods. A replay, whether from the command line or asked for during play, gets a second
// GameHost of its own but shares the same window.
GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
// Defined here because the header only forward-declares GameWindow, and unique_ptr needs the full
// type to delete it.
GameApp::~GameApp() = default;

int GameApp::run() {
  if (!options_.headless) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none.
    if (!display || !*display) options_.headless = true;
  }
  if (!options_.screenshotFile.empty() && options_.headless) {
    std::cerr << "--screenshot needs a window (a display, and no --headless)\n";
    return 2;
  }
  if (!options_.script.empty()) options_.host.echoLog = true;
  if (!options_.headless) {
    std::string why;
    // A window that fails to open is not fatal: the run goes on headless, unless a screenshot was
    // asked for, which could then never be taken.
    window_ = engine::GameWindow::open(engine::WindowOptions{}, &why);
    if (!window_) {
      std::cerr << "No window (" << why << "); running headless\n";
      options_.headless = true;
      if (!options_.screenshotFile.empty()) return 1;
    }
  }
  // A windowed run hands links to the desktop; a headless one (a script, a test) only logs them.
  options_.host.launchLinks = window_ != nullptr;
  // Branches off before the data folder is prepared, because a replay neither reads nor writes it.
  if (!options_.replayFile.empty()) return runReplay();
  std::string error;
  // Done before the GameHost is built, since its constructor has no way to report a folder it
  // cannot use.
  if (!options_.host.dataDir.empty() && !GameHost::prepareDataDir(options_.host.dataDir, &error)) {
    std::cerr << "Aerotrack cannot use its data folder: " << error << "\n";
    return 2;
  }
  // Makes the host create its recorder and replay request; without this both stay null and
  // watchAskedReplay does nothing.
  options_.host.recordRuns = true;
  GameHost host(options_.host);
  if (!host.boot(&error)) {
    std::cerr << "Aerotrack cannot start: " << error << "\n";
    return 1;
  }
  return options_.script.empty() ? runFree(host) : runScript(host);
}

// A script can ask for a screenshot in a headless run too, so a missing window is an ordinary
// failure with a reason.
bool GameApp::takeScreenshot(const std::string& file, std::string* error) {
  if (!window_) {
    if (error) *error = "no window";
    return false;
  }
  return window_->saveScreenshot(file, error);
}

int GameApp::runScript(GameHost& host) {
  ScriptRunner runner(host);
  runner.screenshot = [this](const std::string& file, std::string* error) { return takeScreenshot(file, error); };
  runner.autopilot = [&host](bool on, std::string* why) {
    // The recorder is told only about a switch that took effect; a refused one returns before it.
    if (!Autopilot::set(host.world(), on, why)) return false;
    if (game::ReplayRecorder* recorder = host.recorder()) recorder->autopilot(on);
    return true;
  };
  runner.afterFrame = [this, &host] {
    if (window_) {
      // Closing the window becomes a quit request with status 0 rather than stopping the script
      // runner directly.
      if (!window_->pollEvents(host.world())) host.world().requestQuit(0);
      window_->draw(host.world());
    }
    watchAskedReplay(host);
  };
  const int status = runner.runFile(options_.script);
  std::cout << "Script " << (status == 0 ? "passed" : "failed") << " with status " << status << std::endl;
  return status;
}

int GameApp::runReplay() {
  engine::ReplayData data;
  std::string why;
  if (!engine::ReplayFile::read(options_.replayFile, data, &why)) {
    std::cerr << "Replay refused: " << why << "\n";
    return 2;
  }
  // The versions must match exactly; there is no range of compatible ones.
  if (data.gameVersion != GameHost::gameVersion()) {
    std::cerr << "Replay refused: " << options_.replayFile << " was recorded by Aerotrack " << data.gameVersion
              << "; this is Aerotrack " << GameHost::gameVersion() << "\n";
    return 2;
  }
  return playReplay(data, true);
}

bool GameApp::watchAskedReplay(GameHost& host) {
  // Null when the host does not record. The host of a replay never does, so a replay cannot start
  // another one.
  game::ReplayRequest* request = host.replayRequest();
  if (!request || !request->asked()) return false;
  const std::optional<engine::ReplayData> run = request->take();
  // The replay's world starts from the values the run started from and logs only to the
  // console; the game goes on from its own values and with its own log.
  const std::map<std::string, int> values = game::ClassValues::snapshot();
  // Building the replay's GameHost runs Log::setup again, so the current logger is kept here and
  // put back after playReplay returns.
  const std::shared_ptr<spdlog::logger> log = spdlog::default_logger();
  spdlog::info("Replaying {} level {}", run->scene, run->level);
  const int status = playReplay(*run, false);
  spdlog::set_default_logger(log);
  spdlog::info("Replay of {} level {} ended with status {}", run->scene, run->level, status);
  // Closing the window while watching closes the game too.
  if (window_ && window_->closedWhileWatching()) host.world().requestQuit(0);
  // Class values are shared by all worlds in the process, and playReplay overwrote them with those
  // of the recording.
  game::ClassValues::restore(values);
  return true;
}

int GameApp::playReplay(const engine::ReplayData& data, bool fromCommandLine) {
  // Nothing of the player's is read or changed: the settings live in memory, seeded from the
  // recording; no analytics spool, no log file, no links opened, nothing recorded.
  HostOptions o = options_.host;
  o.dataDir.clear();
  // Seed and frame time come from the recording, not from this run's options, so that the new
  // world starts as the recorded one did.
  o.seed = data.seed;
  o.frameDt = data.frameDt;
  o.recordRuns = false;
  o.recordFile.clear();
  o.launchLinks = false;
  GameHost host(o);
  // Settings and class values go in before player.begin(), so the level loads with the recorded
  // values already in place.
  for (const auto& [key, value] : data.settings) host.settings().setInt(key, value);
  game::ClassValues::restore(data.classValues);
  game::ReplayPlayer player(host.world(), data);
  player.autopilot = [&host](bool on) { return Autopilot::set(host.world(), on, nullptr); };
  // The world gets a plain pointer to a local, so each way out below removes the player before it
  // goes out of scope.
  host.world().addSystem(&player);
  std::string why;
  // Reads the build list without boot(), which would also load scene 0. If the list cannot be
  // read, begin() is not tried and why keeps the first reason.
  if (!host.readBuildList(&why) || !player.begin(&why)) {
    host.world().removeSystem(&player);
    std::cerr << "Replay refused: " << data.scene << " level " << data.level << " does not load here (" << why << ")\n";
    return 2;
  }
  const bool watching = playFrames(host, player, fromCommandLine ? options_.screenshotFile : std::string());
  host.world().removeSystem(&player);
  return replayResult(player, watching);
}

bool GameApp::playFrames(GameHost& host, game::ReplayPlayer& player, std::string screenshot) {
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  bool watching = true;
  const double start = host.world().time().unscaledTime;
  while (!player.done() && watching) {
    // Comes before frameDt() and host.frame(), so the player has set up the frame that is about to
    // be stepped.
    player.beforeFrame();
    const double dt = player.frameDt();
    host.frame(dt);
    // Without a window nothing is drawn or paced, so the replay runs as fast as the machine
    // allows.
    if (!window_) continue;
    watching = window_->pollWatching();
    window_->draw(host.world());
    if (!screenshot.empty() && host.world().time().unscaledTime - start >= options_.screenshotAfter) {
      std::string why;
      if (takeScreenshot(screenshot, &why))
        std::cout << "Saved " << screenshot << std::endl;
      else
        std::cerr << "Screenshot failed: " << why << "\n";
      // Cleared after a failure as well, so there is one attempt and not one per frame.
      screenshot.clear();
    }
    // The recorded frame times, at the pace they were played.
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    // due moves on by dt from the previous deadline, so small oversleeps do not add up. At 1/60 s,
    // a frame that takes 5 ms sleeps about 11.7 ms. When more than 250 ms behind, the debt is
    // dropped instead of being made up in a burst.
    if (due < Clock::now() - std::chrono::milliseconds(250)) due = Clock::now();
    std::this_thread::sleep_until(due);
  }
  // The result stays on screen a moment before the window closes.
  for (auto until = Clock::now() + std::chrono::seconds(2); window_ && watching && Clock::now() < until;) {
    watching = window_->pollWatching();
    window_->draw(host.world());
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return watching;
}

int GameApp::replayResult(const game::ReplayPlayer& player, bool watching) {
  const engine::ReplayData& data = player.data();
  std::cout << "Replay of " << data.scene << " level " << data.level << ": finish frame " << player.finishFrame()
            << ", points " << player.points() << " (recorded: " << data.outcome << " at frame " << data.finishFrame
            << ", points " << data.points << ")" << std::endl;
  // Closing the window during the final two seconds also clears watching, but the player is done
  // by then, so the real result is still reported.
  if (!watching && !player.done()) {
    std::cout << "Replay stopped by the player" << std::endl;
    return 0;
  }
  if (player.reached()) {
    std::cout << "Replay reached the recorded finish" << std::endl;
    return 0;
  }
  std::cout << "Replay diverged: " << player.divergence() << std::endl;
  return 3;
}

int GameApp::runFree(GameHost& host) {
  engine::World& world = host.world();
  if (!window_) {
    // Negative means not given. An explicit 0 is kept and runs no frame.
    const double seconds = options_.seconds < 0 ? 3.0 : options_.seconds;
    host.advance(seconds);
    engine::Scene* s = world.activeScene();
    std::cout << "Ran " << seconds << " s headless; scene " << (s ? s->name() : "none") << std::endl;
    return world.quitStatus();
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const double start = world.time().unscaledTime;
  while (!world.quitRequested()) {
    if (!window_->pollEvents(world)) break;
    const auto now = Clock::now();
    // A long hitch (a debugger stop, a dragged window) counts as one slow frame.
    const double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
    last = now;
    host.frame(dt);
    window_->draw(world);
    // The replay blocks this loop while it plays. Restarting the clock keeps that time out of the
    // next dt.
    if (watchAskedReplay(host)) last = Clock::now();
    // Measured on this world's clock, so time spent watching a replay, which runs in another
    // world, does not count.
    const double elapsed = world.time().unscaledTime - start;
    // Here a screenshot ends the run, while a replay goes on after it. The test comes before the
    // --seconds one, so if both fall due on the same frame the picture is still taken.
    if (!options_.screenshotFile.empty() && elapsed >= options_.screenshotAfter) {
      std::string why;
      if (!takeScreenshot(options_.screenshotFile, &why)) {
        std::cerr << "Screenshot failed: " << why << "\n";
        return 1;
      }
      std::cout << "Saved " << options_.screenshotFile << std::endl;
      break;
    }
    if (options_.seconds >= 0 && elapsed >= options_.seconds) break;
  }
  return world.quitStatus();
}

}  // namespace aerotrack

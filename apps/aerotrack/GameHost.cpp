// Game set-up: services, type registration, boot and stepping.
#include "apps/aerotrack/GameHost.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/EngineNote.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdsClient.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/platform/NetworkClient.h"
#include "engine/platform/NetworkView.h"
#include "engine/render/MaterialLibrary.h"
#include "game/ClassValues.h"
#include "game/GameTypes.h"
#include "game/foundation/ReplayLibrary.h"
#include "game/foundation/ReplayRecorder.h"
#include "game/foundation/ReplayRequest.h"

namespace aerotrack {

namespace {

// Builds a running game around one World and steps it frame by frame. The constructor fills the
// world in order: log, services, systems, physics, type registration, then the recorder if asked
// for. No scene is loaded until boot or bootInto is called, and the frame and advance methods
// drive the world after that. An empty data folder switches the host to memory only. Finished
// level runs come back from the recorder through runFinished, which passes them to the replay
// request, the replay library and the --record file.
std::string newSessionId(std::uint64_t seed) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
         std::to_string(seed);
}

// The values from the app config come first and the command line overrides them one by one, so
// giving only a fill rate leaves the configured latency alone.
engine::AdsClient::Settings adsSettings(const engine::AppConfig& config, const HostOptions& o) {
  auto s = engine::AdsClient::settingsFrom(config);
  if (o.adFillRate) s.fillRate = *o.adFillRate;
  if (o.adLoadLatency) s.loadLatency = *o.adLoadLatency;
  if (auto outcome = engine::AdsClient::parseOutcome(o.adRewardedOutcome.value_or(""))) s.rewardedOutcome = *outcome;
  return s;
}

engine::NetworkClient::Settings networkSettings(const engine::AppConfig& config, const HostOptions& o) {
  auto s = engine::NetworkClient::settingsFrom(config);
  if (o.roomsServer) {
    // A malformed address does not stop the game: it is logged and the configured server stays in
    // use.
    if (auto server = engine::net::ServerAddress::parse(*o.roomsServer))
      s.server = *server;
    else
      spdlog::error("Rooms server \"{}\" is not HOST:PORT; using {}:{}", *o.roomsServer, s.server.host, s.server.port);
  }
  return s;
}

}  // namespace

std::filesystem::path GameHost::defaultDataDir() {
  // A variable that is set but empty counts as unset. With HOME=/home/player and no XDG_DATA_HOME
  // the result is /home/player/.local/share/aerotrack; with neither, a folder under the working
  // directory. The result is never empty, so it always selects persistent storage.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "aerotrack";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "aerotrack";
  return std::filesystem::path(".aerotrack-data");
}

bool GameHost::prepareDataDir(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  // The return value is no use here, as it is false for a folder that already exists; ec tells a
  // failure apart.
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) *error = dir.string() + " is not a folder we can use" + (ec ? " (" + ec.message() + ")" : "");
  return false;
}

std::vector<std::filesystem::path> GameHost::contentCandidates() { return engine::ContentDirectory::candidates(); }

std::filesystem::path GameHost::defaultContentDir() { return engine::ContentDirectory::find(); }

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
  // May still be empty when no candidate holds a build list. Construction goes on with a default
  // AppConfig, and readBuildList reports the problem.
  if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
  // This one flag decides between files under dataDir and memory for the log, the settings and the
  // analytics.
  const bool persistent = !options_.dataDir.empty();
  if (persistent) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
  }
  // Set up first, so that whatever the later steps log goes to the right place. It replaces the
  // process-wide logger, which is why GameApp::watchAskedReplay saves and restores it.
  engine::Log::setup(persistent ? options_.dataDir / "logs" : std::filesystem::path(), options_.echoLog);

  settings_ = persistent ? std::make_shared<engine::SettingsStore>(options_.dataDir / "settings.db")
                         : std::make_shared<engine::SettingsStore>();
  analytics_ =
      std::make_shared<engine::AnalyticsClient>(persistent ? options_.dataDir : "", newSessionId(options_.seed));
  links_ = std::make_shared<engine::LinkOpener>(options_.launchLinks);
  device_ = std::make_shared<engine::DeviceProfile>(options_.device);

  world_ = std::make_unique<engine::World>(engine::WorldConfig{options_.contentDir, options_.seed});
  engine::World& w = *world_;
  w.setService(settings_);
  w.setService(analytics_);
  w.setService(links_);
  w.addSystem(links_.get());
  w.setService(device_);
  // Must be loaded before the ads and network clients, whose settings start from it.
  auto config = std::make_shared<engine::AppConfig>(
      options_.contentDir.empty() ? engine::AppConfig() : engine::AppConfig::load(options_.contentDir / "app.json"));
  w.setService(config);
  // A local shared pointer: once the constructor ends, its registration as a service has to keep
  // it alive for the plain pointer given to addSystem.
  auto ads = std::make_shared<engine::AdsClient>(w, adsSettings(*config, options_));
  w.setService(ads);
  w.addSystem(ads.get());
  auto network = std::make_shared<engine::NetworkClient>(w, networkSettings(*config, options_));
  w.setService(network);
  w.addSystem(network.get());
  w.setService(std::make_shared<engine::BusyIndicator>());
  w.setService(std::make_shared<engine::AudioMixer>());
  // The note follows the player's vehicle; online, not the other player's copy of theirs.
  auto note = std::make_shared<engine::EngineNote>("Player");
  note->setChooser([](const engine::World& world) { return engine::NetworkView::firstOwnWithTag(world, "Player"); });
  w.setService(note);
  w.setService(std::make_shared<engine::MaterialLibrary>());
  engine::PhysicsWorld::install(w);
  w.input().setTouchDevice(options_.device.touchScreen);
  // Both registrations must be done before the first scene is loaded, which happens in boot or
  // bootInto.
  engine::registerEngineTypes(w.registry());
  game::registerGameTypes(w.registry());
  if (options_.recordRuns) startRecording();
}

// The world holds a plain pointer to the recorder, so the recorder is taken out before it is
// freed. The world goes next, while the services held as members are still alive; the default
// member order would free the recorder while the world still listed it.
GameHost::~GameHost() {
  if (recorder_) world_->removeSystem(recorder_.get());
  recorder_.reset();
  world_.reset();
}

const char* GameHost::gameVersion() { return AEROTRACK_VERSION; }

void GameHost::startRecording() {
  // Without a data folder there is no library, but the last run can still be watched through the
  // request.
  if (!options_.dataDir.empty()) {
    replays_ = std::make_shared<game::ReplayLibrary>(options_.dataDir / "replays");
    world_->setService(replays_);
  }
  request_ = std::make_shared<game::ReplayRequest>();
  world_->setService(request_);
  recorder_ = std::make_unique<game::ReplayRecorder>(
      *world_, game::ReplayRecorder::Identity{gameVersion(), options_.seed, options_.frameDt});
  recorder_->classValues = [] { return game::ClassValues::snapshot(); };
  // Capturing this is sound because the host owns the recorder and destroys it first.
  recorder_->onFinished = [this](const engine::ReplayData& run) { runFinished(run); };
  // After the physics: a step's record sees the vehicles as the step left them.
  world_->addSystem(recorder_.get());
}

void GameHost::runFinished(const engine::ReplayData& run) {
  request_->finished(run);
  if (replays_) replays_->save(run);
  if (options_.recordFile.empty()) return;
  std::string why;
  if (engine::ReplayFile::write(options_.recordFile, run, &why))
    spdlog::info("Recorded the level run to {}", options_.recordFile.string());
  else
    spdlog::error("Recording not written: {}", why);
  // Cleared whether or not the write succeeded, so one finished run at most goes to this file.
  // setRecordFile can name another for a later run.
  options_.recordFile.clear();
}

bool GameHost::readBuildList(std::string* error) {
  if (options_.contentDir.empty()) {
    if (error) {
      *error = engine::ContentDirectory::notFoundMessage() + "; give one with --content DIR";
    }
    return false;
  }
  try {
    world_->setBuildList(world_->loader().readBuildList());
  } catch (const engine::LoadError& e) {
    if (error) *error = e.what();
    return false;
  }
  // An empty list is an error because boot() calls front() on it, which is undefined for an empty
  // container.
  if (world_->buildList().empty()) {
    if (error) *error = "the build list is empty";
    return false;
  }
  return true;
}

bool GameHost::boot(std::string* error) {
  if (!readBuildList(error)) return false;
  return bootInto(world_->buildList().front(), error);
}

bool GameHost::bootInto(const std::string& scene, std::string* error) {
  // Skipped when boot() has already read the list.
  if (world_->buildList().empty()) {
    try {
      world_->setBuildList(world_->loader().readBuildList());
    } catch (const engine::LoadError&) {
      // A test content folder may have no build list; scenes still load by name.
    }
  }
  if (!world_->loadSceneNow(scene)) {
    if (error) *error = world_->lastLoadError();
    return false;
  }
  return true;
}

void GameHost::frame() {
  if (options_.realtime) {
    const auto now = std::chrono::steady_clock::now();
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options_.frameDt));
    // After a long stall (a slow load) start counting afresh instead of rushing to catch up.
    if (nextFrameAt_ + std::chrono::milliseconds(250) < now) nextFrameAt_ = now;
    std::this_thread::sleep_until(nextFrameAt_);
    nextFrameAt_ += step;
  }
  // The world steps by the fixed frame time even in real time; the wall clock only decides when.
  frame(options_.frameDt);
}

void GameHost::frame(double dt) {
  world_->frame(dt);
  // Runs after the world's step, so input gathered before this call is still there for that step.
  world_->input().beginFrame();
}

void GameHost::advance(double seconds) {
  // The small slack absorbs rounding: sixty steps of 1/60 s can add up to just under 1.0, and
  // without it advance(1.0) could run a 61st frame.
  const double end = world_->time().unscaledTime + seconds - 1e-9;
  while (world_->time().unscaledTime < end && !world_->quitRequested()) frame();
}

bool GameHost::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = world_->time().unscaledTime + maxSeconds;
  // done() is asked before the first frame, so a condition that already holds costs no step. It is
  // also asked before the time limit, so a condition met by the last frame still counts. A quit
  // request ends the wait with false.
  while (!done()) {
    if (world_->time().unscaledTime >= end || world_->quitRequested()) return false;
    frame();
  }
  return true;
}

}  // namespace aerotrack

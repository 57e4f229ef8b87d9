// Sets up a running game: the world, its services and systems, and the boot into scene 0.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/SettingsStore.h"

namespace game {
class ReplayLibrary;
class ReplayRecorder;
class ReplayRequest;
}  // namespace game

namespace engine {
struct ReplayData;
}

namespace aerotrack {

struct HostOptions {
  std::filesystem::path dataDir;     // empty: settings in memory, no analytics spool, no log file
  std::filesystem::path contentDir;  // empty: the first of contentCandidates() that holds build.json
  std::uint64_t seed = 1;
  double frameDt = 1.0 / 60.0;
  engine::DeviceProfile device;
  bool echoLog = false;      // info lines on the console too
  bool launchLinks = false;  // hand links to the desktop's opener
  // The ad simulation as the command line sets it; unset values come from app.json.
  std::optional<double> adFillRate;
  std::optional<double> adLoadLatency;
  std::optional<std::string> adRewardedOutcome;  // watched, closed or failed
  // The room server as --rooms-server HOST:PORT sets it; unset: from app.json.
  std::optional<std::string> roomsServer;
  // Headless frames wait for the wall clock (a run that talks to a server must not outrun it).
  bool realtime = false;
  // Every finished level run is recorded (into the data folder's replays/, when there is one).
  bool recordRuns = false;
  // Where the next finished level run is written as well (--record).
  std::filesystem::path recordFile;
};

class GameHost {
 public:
  explicit GameHost(HostOptions options);
  ~GameHost();

  engine::World& world() { return *world_; }
  engine::SettingsStore& settings() { return *settings_; }
  engine::AnalyticsClient& analytics() { return *analytics_; }
  engine::LinkOpener& links() { return *links_; }
  engine::DeviceProfile& device() { return *device_; }
  const HostOptions& options() const { return options_; }
  // The recorder of level runs; null unless the options ask for recording.
  game::ReplayRecorder* recorder() { return recorder_.get(); }
  // The result panel's wish to watch the run just finished; null unless recording.
  game::ReplayRequest* replayRequest() { return request_.get(); }
  // The next finished level run is written to this file too.
  void setRecordFile(const std::filesystem::path& file) { options_.recordFile = file; }
  // The version recorded in replays; a replay of another version is refused.
  static const char* gameVersion();

  // Reads the build list and loads build index 0. False (with the reason) on a content error.
  bool boot(std::string* error);
  // Reads the content's build list; false (with the reason) when there is none to read.
  bool readBuildList(std::string* error);
  // Loads one named scene alone (tests of a single scene).
  bool bootInto(const std::string& scene, std::string* error);
  // One frame of the fixed real frame time.
  void frame();
  void frame(double dt);
  // Frames until `seconds` of real time have passed.
  void advance(double seconds);
  // Frames until done() holds; false if maxSeconds pass first.
  bool advanceUntil(const std::function<bool()>& done, double maxSeconds);

  static std::filesystem::path defaultDataDir();
  // Creates the data folder if needed; false (with the reason) when it is not a usable folder.
  static bool prepareDataDir(const std::filesystem::path& dir, std::string* error);
  // Where a game looks for its content (engine::ContentDirectory, shared with the room server).
  static std::vector<std::filesystem::path> contentCandidates();
  // The first candidate that holds a build list; empty when none does.
  static std::filesystem::path defaultContentDir();

 private:
  void startRecording();
  void runFinished(const engine::ReplayData& run);

  HostOptions options_;
  std::shared_ptr<engine::SettingsStore> settings_;
  std::shared_ptr<engine::AnalyticsClient> analytics_;
  std::shared_ptr<engine::LinkOpener> links_;
  std::shared_ptr<engine::DeviceProfile> device_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<game::ReplayLibrary> replays_;
  std::unique_ptr<game::ReplayRecorder> recorder_;
  std::shared_ptr<game::ReplayRequest> request_;
  std::chrono::steady_clock::time_point nextFrameAt_{};
};

}  // namespace aerotrack

// The analytics client: named events spooled to analytics/events.jsonl in the data folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Each event is one JSON line {"name", "seq", "time", "session"} appended and flushed at
// once, so none is lost when the game quits or crashes. The sequence number goes on from the
// last line already in the file. Use from one thread (the main thread).
class AnalyticsClient {
 public:
  // dataDir is the game's data folder: the spool is dataDir/analytics/events.jsonl (the
  // folder is created). dataDir empty: events are only kept in memory (tests).
  AnalyticsClient(const std::filesystem::path& dataDir, std::string sessionId);
  // Waits for a dependency check still running, so its thread never outlives the client.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // The start-up dependency check; the answer ("available" or a failure status) comes
  // back through done, which may run on another thread.
  void checkAndFixDependencies(std::function<void(const std::string& status)> done);
  // Forced answer of the dependency check, for tests ("available" by default).
  void setDependencyStatus(std::string status) { dependencyStatus_ = std::move(status); }

  void logEvent(const std::string& name, double gameTime);
  const std::vector<std::string>& sentThisRun() const { return sent_; }
  bool wasSent(const std::string& name) const;
  std::int64_t nextSequence() const { return seq_; }
  // The spool file (empty for a client kept in memory).
  const std::filesystem::path& spoolFile() const { return spoolFile_; }

 private:
  void openSpool();
  void writeLine(const std::string& line);

  std::filesystem::path spoolFile_;
  std::ofstream out_;
  std::string sessionId_;
  std::string dependencyStatus_ = "available";
  std::int64_t seq_ = 0;
  std::vector<std::string> sent_;
  bool writeFailing_ = false;
  std::thread checker_;
};

}  // namespace engine

// The analytics client: named events spooled to analytics/events.jsonl in the data folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Each event is one JSON line {"name", "seq", "time", "session"} appended and flushed at
// once, so none is lost when the game quits or crashes.
class AnalyticsClient {
 public:
  // spoolDir empty: events are only kept in memory (tests).
  AnalyticsClient(const std::filesystem::path& spoolDir, std::string sessionId);

  // The start-up dependency check; the answer ("available" or a failure status) comes
  // back through done, which may run on another thread.
  void checkAndFixDependencies(std::function<void(const std::string& status)> done);
  // Forced answer of the dependency check, for tests ("available" by default).
  void setDependencyStatus(std::string status) { dependencyStatus_ = std::move(status); }

  void logEvent(const std::string& name, double gameTime);
  const std::vector<std::string>& sentThisRun() const { return sent_; }
  bool wasSent(const std::string& name) const;
  std::int64_t nextSequence() const { return seq_; }

 private:
  std::filesystem::path spoolFile_;
  std::ofstream out_;
  std::string sessionId_;
  std::string dependencyStatus_ = "available";
  std::int64_t seq_ = 0;
  std::vector<std::string> sent_;
};

}  // namespace engine

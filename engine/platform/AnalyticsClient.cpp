// Analytics client (interim in-memory version until the spool lands).
#include "engine/platform/AnalyticsClient.h"

#include <algorithm>

namespace engine {

AnalyticsClient::AnalyticsClient(const std::filesystem::path&, std::string sessionId) : sessionId_(std::move(sessionId)) {}
void AnalyticsClient::checkAndFixDependencies(std::function<void(const std::string&)> done) { done(dependencyStatus_); }
void AnalyticsClient::logEvent(const std::string& name, double) {
  ++seq_;
  sent_.push_back(name);
}
bool AnalyticsClient::wasSent(const std::string& name) const {
  return std::find(sent_.begin(), sent_.end(), name) != sent_.end();
}

}  // namespace engine

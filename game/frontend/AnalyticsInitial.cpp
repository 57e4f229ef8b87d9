// Analytics start-up and its dependency check.
#include "game/frontend/AnalyticsInitial.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsClient.h"

namespace game {

void AnalyticsInitial::start() {
  spdlog::error("AnalyticsInitial: initialising the analytics client");
  auto* client = world().service<engine::AnalyticsClient>();
  if (!client) {
    spdlog::error("AnalyticsInitial: this run has no analytics client");
    return;
  }
  // The answer may come on a worker thread: it captures nothing of the scene and only logs.
  client->checkAndFixDependencies(&AnalyticsInitial::onDependencyStatus);
}

void AnalyticsInitial::onDependencyStatus(const std::string& status) {
  if (status == "available") return;
  spdlog::error("AnalyticsInitial: the analytics client cannot be used");
  spdlog::error("AnalyticsInitial: could not resolve all analytics dependencies: {}", status);
}

}  // namespace game

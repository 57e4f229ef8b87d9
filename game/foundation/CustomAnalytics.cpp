// Sending analytics events and the first-attempt rules.
#include "game/foundation/CustomAnalytics.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsClient.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/Prefs.h"

namespace game {

namespace {

// True the first time the marker is asked about; it is set then.
bool firstAttempt(engine::World& world, const std::string& markerKey) {
  Prefs prefs(world);
  // A missing key reads 0, so an untouched store gives true once; any nonzero value counts as
  // already attempted.
  if (prefs.get(markerKey) != 0) return false;
  prefs.set(markerKey, 1);
  return true;
}

}  // namespace

// Works on a copy and changes blanks alone: "a b c" becomes "a_b_c", while tabs and punctuation
// pass through.
std::string CustomAnalytics::sentName(const std::string& message) {
  std::string name = message;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

void CustomAnalytics::eventMessage(engine::World& world, const std::string& message) {
  const std::string name = sentName(message);
  // A world without an analytics client loses only the delivery; the log line below is still
  // written.
  if (auto* client = world.service<engine::AnalyticsClient>()) client->logEvent(name, world.gameTime());
  spdlog::info("Analytics: {}", name);
}

bool CustomAnalytics::memoryAbove(engine::World& world, int megabytes) {
  return DeviceInfo(world).memoryMB() > megabytes;
}

void CustomAnalytics::sendClear(engine::World& world, const std::string& markerKey,
                                const std::string& firstAttemptEvent, const std::string& overallEvent) {
  // The first clear therefore sends two events, the first-attempt one ahead of the overall one,
  // and later clears send one.
  if (firstAttempt(world, markerKey)) eventMessage(world, firstAttemptEvent);
  eventMessage(world, overallEvent);
}

void CustomAnalytics::sendFirstOrOverall(engine::World& world, const std::string& markerKey,
                                         const std::string& firstAttemptEvent, const std::string& overallEvent) {
  // The marker is used up by this call. If sendClear shares the key, a clear after a failure sends
  // only its overall event.
  eventMessage(world, firstAttempt(world, markerKey) ? firstAttemptEvent : overallEvent);
}

}  // namespace game

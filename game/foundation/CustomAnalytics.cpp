// Sending analytics events and the first-attempt rules.
#include "game/foundation/CustomAnalytics.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsClient.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/Prefs.h"

namespace game {

// Works on a copy, so the caller's text keeps its blanks: "level 3 clear" becomes "level_3_clear".
std::string CustomAnalytics::sentName(const std::string& message) {
  std::string name = message;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

void CustomAnalytics::eventMessage(engine::World& world, const std::string& message) {
  const std::string name = sentName(message);
  // Without an analytics client the event is only logged; otherwise it carries the world's game
  // time.
  if (auto* client = world.service<engine::AnalyticsClient>()) client->logEvent(name, world.gameTime());
  spdlog::info("Analytics: {}", name);
}

// The comparison is strict: a device with exactly 1024 MB does not pass a gate of 1024.
bool CustomAnalytics::memoryAbove(engine::World& world, int megabytes) {
  return DeviceInfo(world).memoryMB() > megabytes;
}

// The first clear sends two events, first-attempt and then overall; later clears send the overall
// one alone, because the marker stays at 1.
void CustomAnalytics::sendClear(engine::World& world, const std::string& markerKey,
                                const std::string& firstAttemptEvent, const std::string& overallEvent) {
  Prefs prefs(world);
  if (prefs.get(markerKey) == 0) {
    eventMessage(world, firstAttemptEvent);
    prefs.set(markerKey, 1);
  }
  eventMessage(world, overallEvent);
}

void CustomAnalytics::sendFirstOrOverall(engine::World& world, const std::string& markerKey,
                                         const std::string& firstAttemptEvent, const std::string& overallEvent) {
  Prefs prefs(world);
  // Any value other than 0 counts as a used marker.
  if (prefs.get(markerKey) == 0) {
    eventMessage(world, firstAttemptEvent);
    prefs.set(markerKey, 1);
    // Leaving here keeps the overall event out of the first attempt; this is the one difference
    // from sendClear.
    return;
  }
  eventMessage(world, overallEvent);
}

}  // namespace game

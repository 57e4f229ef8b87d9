// The one way the game reports analytics events: a bare name, blanks made "_", echoed to the log.
#pragma once
#include <string>

namespace engine {
class World;
}

namespace game {

// A static facade: the world is passed in (it owns the analytics client) instead of being
// reached through a global.
class CustomAnalytics {
 public:
  // Blanks become "_", the event is handed to the analytics client (started or not) and the
  // line "Analytics: " + name is logged. Never fails towards the caller.
  static void eventMessage(engine::World& world, const std::string& message);
  // The name as it is sent: every " " replaced by "_".
  static std::string sentName(const std::string& message);

  // Devices at or below a memory tier skip some modes' events (derby and bike: 950 MB,
  // bike free ride: 1024 MB).
  static bool memoryAbove(engine::World& world, int megabytes);

  // A clear: the first-attempt event when the marker reads 0 (then the marker is written 1),
  // and the overall event in every case.
  static void sendClear(engine::World& world, const std::string& markerKey, const std::string& firstAttemptEvent,
                        const std::string& overallEvent);
  // A derby failure: only the first-attempt event while the marker reads 0 (then it is
  // written 1), otherwise only the overall event.
  static void sendFirstOrOverall(engine::World& world, const std::string& markerKey,
                                 const std::string& firstAttemptEvent, const std::string& overallEvent);
};

}  // namespace game

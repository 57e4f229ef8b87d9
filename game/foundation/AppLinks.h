// Opening the pages named in the application settings (store pages, policy, social page).
#pragma once
#include <string>

namespace engine {
class World;
}

namespace game {

// Links are settings of the application ("links/…" in content/app.json), never built into
// the logic; the world's link opener refuses anything but web and store links.
class AppLinks {
 public:
  static constexpr const char* privacyPolicy = "links/privacyPolicy";
  static constexpr const char* socialPage = "links/socialPage";
  static constexpr const char* moreGames = "links/moreGames";
  static constexpr const char* gameStore = "links/gameStore";  // the game's own store page (rate us)
  // "links/promoted/game1" … "game4": the promoted titles' store pages.
  static std::string promoted(int title);

  // Opens the link at that settings path; false (with a log line) when it is absent or refused.
  static bool open(engine::World& world, const std::string& path);
};

}  // namespace game

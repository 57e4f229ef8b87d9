// Opening links from the application settings.
#include "game/foundation/AppLinks.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/LinkOpener.h"

namespace game {

// Title 3 gives "links/promoted/game3". The number is not range-checked here, so a title without a
// link is noticed only when open finds no url.
std::string AppLinks::promoted(int title) { return "links/promoted/game" + std::to_string(title); }

bool AppLinks::open(engine::World& world, const std::string& path) {
  const auto* config = world.service<engine::AppConfig>();
  const std::string url = config ? config->text(path) : "";
  if (url.empty()) {
    spdlog::error("Links: no \"{}\" in the application settings", path);
    return false;
  }
  auto* opener = world.service<engine::LinkOpener>();
  if (!opener || !opener->open(url)) {
    spdlog::error("Links: {} was not opened", url);
    return false;
  }
  if (opener->launches())
    spdlog::info("Opening link {}", url);  // an opener that gives up on it is logged when it ends
  else
    spdlog::info("Link not opened, no window in this run: {}", url);
  return true;
}

}  // namespace game

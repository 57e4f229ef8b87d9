// Fuzz target: content/app.json and everything the game reads from it.
#include <cmath>
#include <cstdlib>

#include "engine/platform/AdsClient.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/LinkOpener.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  const auto config = engine::AppConfig::parse(fuzz_support::text(data, size), "app.json");
  const auto ads = engine::AdsClient::settingsFrom(config);
  // The ad simulation's numbers stay usable whatever the file says.
  if (!std::isfinite(ads.fillRate) || ads.fillRate < 0 || ads.fillRate > 1 || !std::isfinite(ads.loadLatency) ||
      ads.loadLatency < 0)
    abort();
  engine::LinkOpener links(false);
  for (const char* path : {"links/privacyPolicy", "links/socialPage", "links/moreGames", "links/gameStore",
                           "links/promoted/game1", "ads/android/bannerId", "ads/ios/interstitialId", "rooms/host"})
    links.open(config.text(path));
  config.number("rooms/port");
  config.flag("ads/testMode");
  return 0;
}

// Store-app and interface-level checks and the advertisement decision.
#include "game/frontend/PlayservicesChecker.h"

#include <spdlog/spdlog.h>

#include <cctype>

#include "engine/core/World.h"
#include "engine/platform/DeviceProfile.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

namespace {
// API level 27 devices with little memory keep whatever the last launch decided.
constexpr int kKeepDecisionLevel = 27;
// Inclusive limit: at level 27 a device with exactly 2048 MB still keeps the earlier decision.
constexpr int kKeepDecisionMaxMemory = 2048;
constexpr int kAdsMinMemoryExclusive = 1024;
}  // namespace

bool PlayservicesChecker::IsAppInstalled(engine::World& world, const std::string& bundleID) {
  const auto* device = world.service<engine::DeviceProfile>();
  // A query that cannot be made throws instead of returning false, so awake() can tell it from a
  // store that is not installed.
  if (!device || device->packageQueryFails) throw PackageQueryError("the package manager is not reachable");
  spdlog::info(" ********LaunchOtherApp ");
  // The only application the game ever asks about is the store.
  return bundleID == storeBundleId && device->storeAppInstalled;
}

// For a description containing "API-27 (" the slice is "27 ", the blank is skipped and the result
// is 27.
std::optional<int> PlayservicesChecker::parseInterfaceLevel(const std::string& osDescription) {
  const auto dash = osDescription.find('-');
  if (dash == std::string::npos) return std::nullopt;
  // A dash at the very end gives an empty slice, which fails the digit check below instead of
  // throwing.
  const std::string text = osDescription.substr(dash + 1, 3);
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // The sign is taken from the slice after the first dash, so "--5" yields -5.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digitsFrom = i;
  int value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
  if (i == digitsFrom) return std::nullopt;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Anything left after the digits and blanks rejects the whole slice: "27)" gives no level, not
  // 27.
  if (i != text.size()) return std::nullopt;
  return negative ? -value : value;
}

void PlayservicesChecker::awake() {
  try {
    serviceavlbl = IsAppInstalled(world(), storeBundleId);
  } catch (const PackageQueryError& e) {
    // Without a package manager the interface level is not read either.
    spdlog::error("PlayservicesChecker: store app check failed: {}", e.what());
    // serviceavlbl is still false here, so start() can only turn advertisements off or keep the
    // old decision.
    return;
  }
  const std::string os = DeviceInfo(world()).osDescription();
  if (auto level = parseInterfaceLevel(os)) {
    devceOperatingNu = *level;
  } else {
    spdlog::error("PlayservicesChecker: no interface level in OS description \"{}\"", os);
  }
}

void PlayservicesChecker::start() { decideAdvertising(); }

void PlayservicesChecker::decideAdvertising() {
  const int memory = DeviceInfo(world()).memoryMB();
  // Returns before the preference or the ads object is touched, which is what keeps the previous
  // decision in force.
  if (devceOperatingNu == kKeepDecisionLevel && memory <= kKeepDecisionMaxMemory) return;
  Prefs prefs(world());
  const bool usable = serviceavlbl && memory > kAdsMinMemoryExclusive;
  if (auto* ads = AdsManagerGO.get()) ads->setActive(usable);
  // The stored value is inverted: 0 means advertisements are usable, 1 means they are not.
  prefs.set(keys::pServicesDB, usable ? 0 : 1);
  spdlog::info("PlayservicesChecker: advertisements {}", usable ? "enabled" : "disabled");
}

}  // namespace game

// Lookups of the ad controllers' services, with the defaults of a bare world.
#include "game/ads/AdsServices.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/SettingsStore.h"

namespace game {

// Answers the ad controllers' questions by looking up a world service on each call, so nothing is
// cached and a service added later is found. Every lookup copes with a missing service by a
// default or by doing nothing.
engine::AdsClient* AdsServices::client() const { return world_.service<engine::AdsClient>(); }

bool AdsServices::networkReachable() const {
  const auto* device = world_.service<engine::DeviceProfile>();
  return !device || device->networkReachable;
}

int AdsServices::memoryMB() const {
  const auto* device = world_.service<engine::DeviceProfile>();
  return device ? device->memoryMB : engine::DeviceProfile{}.memoryMB;
}

// Compares only the start of the lower-cased text: "iPadOS 17" gives "ios", "Android 13" gives
// "android", "Windows" gives "".
std::string AdsServices::platformOf(const std::string& osDescription) {
  std::string lower = osDescription;
  // The unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.starts_with("android")) return "android";
  if (lower.starts_with("ios") || lower.starts_with("iphone") || lower.starts_with("ipados")) return "ios";
  return "";
}

std::string AdsServices::platform() const {
  const auto* device = world_.service<engine::DeviceProfile>();
  return platformOf(device ? device->osDescription : engine::DeviceProfile{}.osDescription);
}

void AdsServices::applyPlatformId(const std::string& name, std::string& id) const {
  const std::string p = platform();
  const auto* config = world_.service<engine::AppConfig>();
  if (p.empty() || !config) return;
  // For "bannerId" on Android the key is "ads/android/bannerId"; the current id serves as the
  // fallback.
  id = config->text("ads/" + p + "/" + name, id);
}

std::int32_t AdsServices::get(const std::string& key) const {
  const auto* store = world_.service<engine::SettingsStore>();
  return store ? store->getInt(key, 0) : 0;
}

std::function<void()> AdsServices::logLine(const char* text) {
  // Captures the pointer, not the text, so the text must outlive the listener, as string literals
  // do.
  return [text] { spdlog::info("{}", text); };
}

void AdsServices::set(const std::string& key, std::int32_t value) const {
  if (auto* store = world_.service<engine::SettingsStore>()) store->setInt(key, value);
}

}  // namespace game

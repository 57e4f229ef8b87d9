// The once-per-launch decision whether advertisements can be used on this device.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class PlayservicesChecker : public engine::Component {
 public:
  // The package manager could not be asked at all.
  struct PackageQueryError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  static constexpr const char* storeBundleId = "com.android.vending";

  engine::Ref<engine::GameObject> AdsManagerGO;
  int devceOperatingNu = 0;  // the OS interface level (Android API level); scene value until parsed

  // Whether an application of that bundle id can be launched; the device profile stands in
  // for the package manager. Throws PackageQueryError when the query itself fails.
  static bool IsAppInstalled(engine::World& world, const std::string& bundleID);
  // The interface level from an OS description: the (up to) three characters after the first
  // "-", parsed as a decimal integer with blanks around it allowed. Nothing on failure.
  static std::optional<int> parseInterfaceLevel(const std::string& osDescription);

  void awake() override;
  void start() override;
  bool serviceAvailable() const { return serviceavlbl; }

 private:
  void decideAdvertising();
  bool serviceavlbl = false;
};

}  // namespace game

// Device profile access with the default device as fallback.
#include "game/foundation/DeviceInfo.h"

#include "engine/core/World.h"
#include "engine/platform/DeviceProfile.h"

namespace game {

// The profile is looked up once and not owned, so this object must not outlive it. Null is allowed
// and handled by each getter.
DeviceInfo::DeviceInfo(engine::World& world) : profile_(world.service<engine::DeviceProfile>()) {}

// The fallback reads a default-constructed profile, so the default values are kept in
// DeviceProfile alone.
int DeviceInfo::memoryMB() const { return profile_ ? profile_->memoryMB : engine::DeviceProfile{}.memoryMB; }
bool DeviceInfo::networkReachable() const {
  return profile_ ? profile_->networkReachable : engine::DeviceProfile{}.networkReachable;
}
std::string DeviceInfo::osDescription() const {
  return profile_ ? profile_->osDescription : engine::DeviceProfile{}.osDescription;
}

}  // namespace game

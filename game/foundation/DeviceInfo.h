// What the controllers ask about the device: memory tier, network, OS description.
#pragma once
#include <string>

namespace engine {
struct DeviceProfile;
class World;
}  // namespace engine

namespace game {

// Reads the world's device profile; a world without one counts as the default device.
class DeviceInfo {
 public:
  explicit DeviceInfo(engine::World& world);
  int memoryMB() const;
  bool networkReachable() const;
  std::string osDescription() const;

 private:
  const engine::DeviceProfile* profile_;
};

}  // namespace game

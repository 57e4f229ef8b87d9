// A settings key a controller watches every frame, read again only once the store changed.
#pragma once
#include <cstdint>

namespace engine {
class SettingsStore;
class World;
}  // namespace engine

namespace game {

// The flags the ad callbacks raise ("RewardWacthed" and the like) are looked at every frame but
// change a few times a run: due() says whether the world's settings store may hold anything new
// since the last time it said so (always the first time, and for a store that was not there or
// is another one), so that the caller reads the key only then and sees what it would have seen
// every frame.
class SettingsPoll {
 public:
  bool due(engine::World& world);

 private:
  const engine::SettingsStore* store_ = nullptr;
  std::uint64_t seen_ = 0;
};

}  // namespace game

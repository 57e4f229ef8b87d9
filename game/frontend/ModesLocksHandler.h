// The lock overlays of the race, derby and bike mode buttons.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ModesLocksHandler : public engine::Component {
 public:
  static constexpr int raceLock = 1;
  static constexpr int derbyLock = 2;
  static constexpr int bikeLock = 3;

  std::vector<engine::Ref<engine::GameObject>> modeLocks;  // by mode position: 1 race, 2 derby, 3 bike

  void start() override;
  // Hides the locks that play has opened; a lock still closed stays as the scene shows it.
  void checkModesLocks();
};

}  // namespace game

// One derby arena's data: start poses, pickup places, opponents, their routes, timer and speeds.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// Sits on the arena object; the derby controller activates the arena of the current level.
class LevelDataDerbyModeScript : public engine::Component {
 public:
  // Entry 0 the player's start pose, entry i + 1 opponent i's.
  std::vector<engine::Ref<engine::GameObject>> spawnPoint;
  std::vector<engine::Ref<engine::GameObject>> HealthSpawnPoint;
  int totalAICars = 0;
  float LevelTimer = 120.0f;
  // Entry i is opponent i's route (a container whose children are the waypoints).
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  int enviornmentno = 0;
  float respawningTime = 0.0f;
  int Aispeed = 0;
  int nextwaypoinypassRadius = 5;
};

}  // namespace game

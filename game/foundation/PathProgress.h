// A vehicle's progress along its course: the path points, the next one to reach, the last one reached.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class LevelDataScript;

// The player scripts of every mode build on it; each decides what passing a point shows and
// where a respawn puts the vehicle.
class PathProgress : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PathGroup;  // the course's checkpoints
  // Every active descendant of PathGroup, in hierarchy order.
  std::vector<engine::Ref<engine::GameObject>> path;
  engine::Ref<engine::GameObject> Target;
  int counter = 0;  // index of Target; counter - 1 is the last point reached
  float DstanceFromPoint = 1.0f;

  // Every path point up to the last has been reached in order (the last is never passed). A
  // circuit's path ends just past the finish line, so the car has been round the lap. A vehicle
  // without a path has nothing to complete.
  bool lapComplete() const { return path.empty() || counter >= static_cast<int>(path.size()) - 1; }

 protected:
  // The path of PathGroup, from its first point.
  void buildPath();
  // The vehicle is within DstanceFromPoint of its target, and the target is not the last point.
  bool targetReached() const;
  // The next point becomes the target.
  void moveOn();
  // On reaching the target the vehicle moves on; true when the point reached carries one of the
  // level's gates, which is then hidden (a path point between gates goes by silently).
  bool passGate(const LevelDataScript* level);
  // Null before the first point was reached.
  engine::GameObject* lastPointReached() const;
  // A respawned vehicle starts at rest.
  static void halt(engine::RigidBody* body);
};

}  // namespace game

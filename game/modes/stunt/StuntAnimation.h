// The animation of a stunt launcher's camera mount: a short sweep that ends the stunt.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace game {

// Plays each time its object is activated (the launcher restarts it by switching the mount off
// and on): the mount moves by `travel` and turns by `turn` (Euler degrees) over `duration`
// seconds of game time, then returns to its rest pose. When `endsStunt` is set the end of the
// sweep hands the camera back through the player vehicle's removeWaypoint.
class StuntAnimation : public engine::Component {
 public:
  float duration = 1.5f;
  glm::vec3 travel{0.0f};
  glm::vec3 turn{0.0f};
  bool endsStunt = true;

  void awake() override;
  void start() override { started_ = true; }
  void onEnable() override;
  void update() override;
  bool playing() const { return playing_; }

 private:
  void finish();
  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float elapsed_ = 0.0f;
  bool playing_ = false;
  // Coming alive with the scene is no stunt: only activations after start play (so a mount
  // is kept active in its level scene).
  bool started_ = false;
};

}  // namespace game

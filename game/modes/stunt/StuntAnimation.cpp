// Stunt camera sweep.
#include "game/modes/stunt/StuntAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/modes/stunt/PlayerScript.h"

namespace game {

// Plays the sweep from the rest pose captured here. Activation rewinds and starts it, update sets
// the pose from the elapsed share of the duration, and finish restores the rest pose before it
// looks up the player vehicle.
void StuntAnimation::awake() {
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
}

void StuntAnimation::onEnable() {
  if (!started_) return;
  transform().setLocalPosition(restPosition_);
  transform().setLocalRotation(restRotation_);
  elapsed_ = 0.0f;
  playing_ = true;
}

void StuntAnimation::update() {
  if (!playing_) return;
  elapsed_ += static_cast<float>(world().time().deltaTime);
  // With a duration of 1.5 and 0.6 s elapsed, t is 0.4; a zero duration gives 1, so the sweep ends
  // on its first update.
  const float t = duration > 0.0f ? glm::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  transform().setLocalPosition(restPosition_ + travel * t);
  transform().setLocalRotation(restRotation_ * engine::Transform::quatFromEuler(turn * t));
  if (t >= 1.0f) finish();
}

void StuntAnimation::finish() {
  playing_ = false;
  transform().setLocalPosition(restPosition_);
  transform().setLocalRotation(restRotation_);
  if (!endsStunt) return;
  if (PlayerScript* player = world().findObjectOfType<PlayerScript>()) player->removeWaypoint();
}

}  // namespace game

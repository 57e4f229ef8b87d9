// The engine note: following one object's speed, the revs its vehicle feeds, and its engine source.
#include "engine/audio/EngineNote.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Turns the followed object's state into one pitch and one volume per frame. Revs fed during the
// frame are only stored; follow then picks the object, smooths its speed, settles both values and
// clears the feed, so a feed counts only if it comes before follow.
bool isEngineClip(std::string clip) {
  std::transform(clip.begin(), clip.end(), clip.begin(), [](unsigned char c) { return std::tolower(c); });
  return clip.find("engine") != std::string::npos;
}

}  // namespace

void EngineNote::feedRevs(const GameObject& from, float revs) {
  if (followedTag_.empty() || from.tag() != followedTag_) return;
  fedBy_ = &from;
  fedRevs_ = revs;
}

void EngineNote::follow(World& world) {
  GameObject* followed = followedTag_.empty() ? nullptr : choose_ ? choose_(world) : world.findWithTag(followedTag_);
  if (followed != followed_.get()) {
    followed_ = followed ? followed->ref() : Ref<GameObject>();
    // Starting from the new object's own position keeps the distance between two objects from
    // being read as speed.
    if (followed) lastPosition_ = followed->transform().position();
    speed_ = 0.0f;
  }
  heardVolume_ = 0.0f;
  heardPitch_ = 1.0f;
  if (followed) {
    const double dt = world.time().deltaTime;
    const glm::vec3 pos = followed->transform().position();
    if (dt > 1e-6) {
      const float instant = glm::distance(pos, lastPosition_) / static_cast<float>(dt);
      // Closes a quarter of the gap each frame: from rest, a steady reading of 40 gives 10, then
      // 17.5. The cap of 200 limits what a teleport can add.
      speed_ += (std::min(instant, 200.0f) - speed_) * 0.25f;
    }
    lastPosition_ = pos;
    heardPitch_ = hasPitch() ? pitch_ : pitchFor();
    const AudioMixer* mixer = world.service<AudioMixer>();
    heardVolume_ = 0.35f * (mixer ? mixer->globalVolume() : 1.0f);
    for (AudioSource* s : followed->getComponentsInChildren<AudioSource>())
      if (isEngineClip(s->clip)) heardVolume_ = s->audibleVolume();
    if (muted_ || world.time().timeScale <= 0.0) heardVolume_ = 0.0f;
  }
  fedBy_ = nullptr;
}

float EngineNote::pitchFor() const {
  // A vehicle's note follows its gearbox; anything else, how fast it moves.
  if (fedBy_ && fedBy_ == followed_.get()) return 1.0f + 1.6f * fedRevs_;
  // Speed 25 gives pitch 2; from 62.5 upwards it stays at 3.5.
  return 1.0f + std::min(speed_ / 25.0f, 2.5f);
}

}  // namespace engine

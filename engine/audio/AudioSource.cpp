// Audio source state.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine {

// Tracks playback as a flag and a counter; audibleVolume turns the flag into loudness.
void AudioSource::play() {
  playing_ = true;
  ++playCount_;
}

void AudioSource::awake() {
  if (playOnAwake) play();
}

float AudioSource::audibleVolume() const {
  if (mute || !playing_) return 0.0f;
  // Without a mixer service the source's own volume counts in full.
  const AudioMixer* mixer = world().service<AudioMixer>();
  return volume * (mixer ? mixer->globalVolume() : 1.0f);
}

}  // namespace engine

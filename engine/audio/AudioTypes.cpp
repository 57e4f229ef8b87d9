// Type registration of the audio components.
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void registerAudioTypes(TypeRegistry& r) {
  r.add<AudioSource>("AudioSource")
      .fields(AERO_NAMED(AudioSource, clip, volume, pitch, loop, playOnAwake, mute))
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
}

}  // namespace engine

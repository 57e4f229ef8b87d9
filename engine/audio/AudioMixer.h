// The global volume every audio source is heard through, and what is playing.
#pragma once

namespace engine {

class AudioMixer {
 public:
  float globalVolume() const { return globalVolume_; }
  void setGlobalVolume(float v) { globalVolume_ = v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

 private:
  float globalVolume_ = 1.0f;
};

}  // namespace engine

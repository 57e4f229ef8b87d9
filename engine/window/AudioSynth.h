// The game's sound bank, synthesised: the engine note, button blips and the music loop.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// What the synth plays now; volumes 0…1 as heard (the audio model's volumes).
struct AudioMix {
  float engineVolume = 0.0f;
  float enginePitch = 1.0f;  // 1 idle, rising with speed
  float musicVolume = 0.0f;
};

class AudioSynth {
 public:
  explicit AudioSynth(int sampleRate) : rate_(static_cast<float>(sampleRate)) {}
  // A short blip; pitch 1 is the click, lower ones sound like back or power-up notes.
  void blip(float volume, float pitch = 1.0f);
  // Renders frames of interleaved stereo. Volumes glide towards the mix, so changes never click.
  void render(float* stereo, int frames, const AudioMix& mix);
  // The note the engine plays at that pitch, Hz.
  static float engineFrequency(float pitch) { return 48.0f * pitch; }

 private:
  struct Blip {
    float volume, freq, phase, age;
  };
  float engineSample(float pitch);
  float musicSample();

  float rate_;
  float engineGain_ = 0.0f, musicGain_ = 0.0f, pitch_ = 1.0f;
  float enginePhase_ = 0.0f, rumblePhase_ = 0.0f, lowpass_ = 0.0f;
  double musicTime_ = 0.0;
  float leadPhase_ = 0.0f, bassPhase_ = 0.0f;
  std::vector<Blip> blips_;
};

}  // namespace engine

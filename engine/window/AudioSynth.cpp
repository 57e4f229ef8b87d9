// Sound synthesis.
#include "engine/window/AudioSynth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// 3840 samples at 48 kHz.
constexpr float kBlipSeconds = 0.08f;

// Keeps a phase in 0 to 1 so that it doesn't lose float precision as it grows.
float wrap(float phase) { return phase - std::floor(phase); }

// Semitones from A4 to Hz.
float note(int semitones) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

}  // namespace

// Dropping the oldest keeps at most 17 blips. There is no lock here, so a caller that shares the
// synth with an audio thread must hold its own.
void AudioSynth::blip(float volume, float pitch) {
  if (volume <= 0.0f) return;
  if (blips_.size() > 16) blips_.erase(blips_.begin());
  blips_.push_back({volume, 1400.0f * pitch, 0.0f, 0.0f});
}

// Pitch 1 gives a 48 Hz saw over a 24 Hz rumble. The phases accumulate, so a change of pitch bends
// the wave without a jump.
float AudioSynth::engineSample(float pitch) {
  const float f = engineFrequency(pitch);
  enginePhase_ = wrap(enginePhase_ + f / rate_);
  rumblePhase_ = wrap(rumblePhase_ + f * 0.5f / rate_);
  // A saw with a sub-octave rumble, softened by a one-pole low-pass.
  const float raw = (2.0f * enginePhase_ - 1.0f) * 0.6f + std::sin(rumblePhase_ * kTwoPi) * 0.4f;
  lowpass_ += (raw - lowpass_) * 0.18f;
  return lowpass_;
}

float AudioSynth::musicSample() {
  // Eight bars of a calm arpeggio over a four-chord loop, 112 beats a minute.
  static const int kChords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  // At beat 5.25 the bar is 1 and the half-beat step is 2, so the lead is semitone -5, about 330
  // Hz, and the bass is -36, 55 Hz.
  const double beat = musicTime_ * 112.0 / 60.0;
  const int bar = static_cast<int>(beat / 4.0) % 4;
  const int step = static_cast<int>(beat * 2.0) % 8;
  // The last two of a bar's eight steps repeat chord notes an octave higher.
  const float lead = note(kChords[bar][step % 3] + (step >= 6 ? 12 : 0));
  const float bass = note(kChords[bar][0] - 24);
  leadPhase_ = wrap(leadPhase_ + lead / rate_);
  bassPhase_ = wrap(bassPhase_ + bass / rate_);
  const float stepPos = static_cast<float>(std::fmod(beat * 2.0, 1.0));
  // Each half beat starts at full level and fades to about 2% before the next.
  const float env = std::exp(-stepPos * 4.0f);
  const float tri = 1.0f - 4.0f * std::abs(leadPhase_ - 0.5f);
  musicTime_ += 1.0 / rate_;
  if (musicTime_ > 60.0 * 32.0 / 112.0) musicTime_ = 0.0;  // the loop: 32 beats
  return tri * env * 0.5f + std::sin(bassPhase_ * kTwoPi) * 0.35f;
}

void AudioSynth::render(float* out, int frames, const AudioMix& mix) {
  // The share of the gap closed per sample, for a time constant of 30 ms: about 0.0007 at 48 kHz.
  const float glide = 1.0f - std::exp(-1.0f / (0.03f * rate_));
  for (int i = 0; i < frames; ++i) {
    engineGain_ += (std::clamp(mix.engineVolume, 0.0f, 1.0f) - engineGain_) * glide;
    musicGain_ += (std::clamp(mix.musicVolume, 0.0f, 1.0f) - musicGain_) * glide;
    pitch_ += (std::clamp(mix.enginePitch, 0.25f, 6.0f) - pitch_) * glide;
    float s = 0.0f;
    if (engineGain_ > 1e-4f) s += engineSample(pitch_) * engineGain_ * 0.5f;
    // While music is inaudible its clock stands still, so it resumes where it faded out.
    if (musicGain_ > 1e-4f) s += musicSample() * musicGain_ * 0.35f;
    for (Blip& b : blips_) {
      // The envelope is squared below: halfway through, a blip is at a quarter of its level.
      const float env = std::max(0.0f, 1.0f - b.age / kBlipSeconds);
      b.phase = wrap(b.phase + b.freq / rate_);
      s += std::sin(b.phase * kTwoPi) * env * env * b.volume * 0.4f;
      b.age += 1.0f / rate_;
    }
    blips_.erase(std::remove_if(blips_.begin(), blips_.end(), [](const Blip& b) { return b.age >= kBlipSeconds; }),
                 blips_.end());
    // The sum can pass 1 when blips overlap the engine and music, so it is limited before going to
    // both channels.
    s = std::clamp(s, -1.0f, 1.0f);
    out[2 * i] = s;
    out[2 * i + 1] = s;
  }
}

}  // namespace engine

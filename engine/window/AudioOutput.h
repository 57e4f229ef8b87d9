// The window's sound: follows the audio model each frame and plays it through an SDL device.
#pragma once
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/window/AudioSynth.h"

namespace engine {

class AudioSource;
class GameObject;
class World;

// Clip names pick the sound: one with "music" in it is the music loop, one with "engine"
// the engine note's volume; every other clip is a blip when its source is played ("back"
// clips lower, "power" ones higher). Every volume is the source's audibleVolume (own volume
// times the mixer's global volume, 0 when muted or stopped). The engine note is what the
// EngineNote service says is heard.
class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device; false (and silence from then on) when there is none.
  bool open(std::string* why);
  bool playing() const { return device_ != 0; }
  // Once a frame: reads the world's sources and the engine note. uiClicks are button
  // clicks made in the window this frame; they click unless a source already sounded.
  void update(World& world, int uiClicks);
  const AudioMix& mix() const { return mix_; }
  int blipsThisFrame() const { return blips_; }

 private:
  struct Played {
    std::weak_ptr<const char> owner;
    int count = 0;
  };
  static void callback(void* self, Uint8* stream, int bytes);
  void updateEngine(World& world);
  void playBlip(float volume, float pitch);

  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;  // guards synth_ and the mix it reads, shared with the audio thread
  AudioSynth synth_{48000};
  AudioMix mix_;
  AudioMix deviceMix_;
  std::unordered_map<const AudioSource*, Played> played_;
  int blips_ = 0;
};

}  // namespace engine

// Following the audio model and feeding the device.
#include "engine/window/AudioOutput.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/EngineNote.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Must equal the rate synth_ is constructed with in the header, or every pitch and duration
// shifts.
constexpr int kRate = 48000;

bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// The unsigned char parameter matters: tolower is undefined for negative char values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

// Closing the device stops the callback before the mutex and synth it uses are destroyed. A
// nonzero device_ also means that open left the audio subsystem initialised.
AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The final 0 allows no format changes, so SDL converts where needed and the callback always
  // gets stereo floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Runs on SDL's audio thread. A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  std::lock_guard<std::mutex> lock(out->mutex_);
  out->synth_.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), out->deviceMix_);
}

// Counts before the device check, so blipsThisFrame and the click rule in update work without
// sound too.
void AudioOutput::playBlip(float volume, float pitch) {
  ++blips_;
  if (!device_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  synth_.blip(volume, pitch);
}

// Starts from silence, so a world without an EngineNote doesn't keep the last volume.
void AudioOutput::updateEngine(World& world) {
  mix_.engineVolume = 0.0f;
  mix_.enginePitch = 1.0f;
  EngineNote* note = world.service<EngineNote>();
  if (!note) return;
  note->follow(world);
  mix_.enginePitch = note->heardPitch();
  mix_.engineVolume = note->heardVolume();
}

void AudioOutput::update(World& world, int uiClicks) {
  blips_ = 0;
  mix_.musicVolume = 0.0f;
  for (AudioSource* s : world.findObjectsOfType<AudioSource>()) {
    const std::string clip = lower(s->clip);
    // Several music sources don't add up: the loudest sets the volume.
    if (has(clip, "music")) {
      mix_.musicVolume = std::max(mix_.musicVolume, s->audibleVolume());
      continue;
    }
    Played& p = played_[s];
    // A new source may reuse a dead one's address, so the life token decides whether the entry is
    // still its own. A fresh entry starts at the current play count and makes no blip for earlier
    // plays.
    if (p.owner.expired() || p.owner.lock() != s->lifeToken()) p = Played{s->lifeToken(), s->playCount()};
    if (s->playCount() > p.count && !has(clip, "engine"))
      playBlip(s->audibleVolume(), has(clip, "back") ? 0.7f : (has(clip, "power") ? 1.6f : 1.0f));
    p.count = s->playCount();
  }
  for (auto it = played_.begin(); it != played_.end();)
    it = it->second.owner.expired() ? played_.erase(it) : std::next(it);
  if (uiClicks > 0 && blips_ == 0) {
    const AudioMixer* mixer = world.service<AudioMixer>();
    playBlip(0.6f * (mixer ? mixer->globalVolume() : 1.0f), 1.0f);
  }
  updateEngine(world);
  // Only this copy needs the lock: mix_ stays with the caller's thread and deviceMix_ is what the
  // callback reads.
  if (device_) {
    std::lock_guard<std::mutex> lock(mutex_);
    deviceMix_ = mix_;
  }
}

}  // namespace engine

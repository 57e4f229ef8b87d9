// A sound on an object: clip name, volume, looping, playing state.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Clips are names of the sound bank the window's audio synthesises ("music", "click",
// "engine", …); headless runs keep only the state.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void play();
  void stop() { playing_ = false; }
  void pause() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  // Volume as heard: own volume times the global volume, 0 when muted.
  float audibleVolume() const;

  void awake() override;
  void onDisable() override { playing_ = false; }

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine

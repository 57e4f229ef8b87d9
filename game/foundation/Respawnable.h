// A player script that puts its vehicle back on the track by itself.
#pragma once

namespace game {

// Mode managers that host another mode's vehicle (a bike level carrying the stunt player
// script) respawn it through this, without knowing the script.
class Respawnable {
 public:
  virtual ~Respawnable() = default;
  virtual void Respawn() = 0;
};

}  // namespace game

// The player car's engine note as the game wants it heard.
#pragma once

namespace engine {

// The window's audio follows the speed of the object tagged "Player" on its own; a game
// controller that knows better (revs, gears, a bike) sets the pitch here instead.
class EngineNote {
 public:
  // 1 is idle; the note rises with the pitch. A negative value returns to following speed.
  void setPitch(float pitch) { pitch_ = pitch; }
  void clearPitch() { pitch_ = -1.0f; }
  bool hasPitch() const { return pitch_ >= 0.0f; }
  float pitch() const { return pitch_; }
  // Silences the note while the game wants it quiet (menus, intro fly-throughs).
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

 private:
  float pitch_ = -1.0f;
  bool muted_ = false;
};

}  // namespace engine

// The engine note as the game wants it heard: the object it follows, its pitch and its volume.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class World;

// The note follows the object with the tag the game names (none: no note). Its pitch comes,
// in this order, from the pitch the game sets, from the revs a vehicle feeds while it is the
// followed object, or from how fast the followed object moves. The window's audio device
// only reads the result; headless runs never follow and so pay nothing for it.
class EngineNote {
 public:
  EngineNote() = default;
  explicit EngineNote(std::string followedTag) : followedTag_(std::move(followedTag)) {}

  const std::string& followedTag() const { return followedTag_; }
  // Which object with the tag is followed when several carry it (without one: the first found).
  using Chooser = std::function<GameObject*(const World&)>;
  void setChooser(Chooser choose) { choose_ = std::move(choose); }

  // 1 is idle; the note rises with the pitch. A negative value returns to the fed or moving note.
  void setPitch(float pitch) { pitch_ = pitch; }
  void clearPitch() { pitch_ = -1.0f; }
  bool hasPitch() const { return pitch_ >= 0.0f; }
  float pitch() const { return pitch_; }
  // Silences the note while the game wants it quiet (menus, intro fly-throughs).
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // A vehicle's revs (0 idle .. 1 the limiter) for this frame; kept only from an object with
  // the followed tag and used when that object is the one followed.
  void feedRevs(const GameObject& from, float revs);

  // Once a frame, after the world's frame: finds the followed object, tracks its speed and
  // settles what is heard. volume is the note's base loudness (the global volume applied).
  void follow(World& world);
  float heardPitch() const { return heardPitch_; }
  float heardVolume() const { return heardVolume_; }
  float followedSpeed() const { return speed_; }

 private:
  float pitchFor() const;

  std::string followedTag_;
  Chooser choose_;
  float pitch_ = -1.0f;
  bool muted_ = false;
  const GameObject* fedBy_ = nullptr;  // compared only, never read: the feed of this frame
  float fedRevs_ = 0.0f;
  Ref<GameObject> followed_;
  glm::vec3 lastPosition_{0.0f};
  float speed_ = 0.0f;
  float heardPitch_ = 1.0f;
  float heardVolume_ = 0.0f;
};

}  // namespace engine

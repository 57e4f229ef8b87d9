// A component whose look is made only where the game is drawn: meshes and effects the window asks for.
#pragma once
#include "engine/core/Component.h"

namespace engine {

// Scenery, track dressing and particles cost nothing in a headless run: the window calls dress()
// on every active one once per drawn frame, before it gathers the scene, and only then do they
// build their meshes or move their particles. Enabling puts the component on the world's
// DressingList; the list drops it again when it dies.
class WindowDressing : public Component {
 public:
  // One drawn frame: build what is not built yet, advance what moves (by game time, so a
  // paused game holds its smoke still).
  virtual void dress() = 0;
  void onEnable() final;
  // How many times the window has dressed it (0 in a headless run).
  int dressings() const { return dressings_; }

 private:
  friend class DressingList;
  int dressings_ = 0;
};

}  // namespace engine

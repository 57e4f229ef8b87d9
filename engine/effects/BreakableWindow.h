// A window pane that splits into loose physics pieces when told to break.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// The pane is its object's unit box scaled to the pane's size. breakPane() hides the pane (its
// renderer and colliders), and puts rows × columns box pieces with their own bodies where the
// pane was; they fly off along the pane's forward axis and are removed after pieceLifetime.
class BreakableWindow : public Component {
 public:
  int rows = 3;
  int columns = 4;
  float pieceMass = 2.0f;
  float burstSpeed = 4.0f;     // along the pane's +Z
  float pieceLifetime = 6.0f;  // seconds of game time; 0 keeps them

  void breakPane();
  bool broken() const { return broken_; }
  // The pieces still alive.
  std::vector<GameObject*> pieces() const;

 private:
  void hidePane();
  void spawnPiece(int row, int column);
  bool broken_ = false;
  std::vector<Ref<GameObject>> pieces_;
};

}  // namespace engine

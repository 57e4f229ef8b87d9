// Promotion links and the back key that brings up the exit dialogue.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class GAMES_LINKS : public engine::Component {
 public:
  engine::Ref<engine::GameObject> exitpanel;

  void update() override;
  // Each opens the store page of one promoted title (links/promoted/game1 … game4).
  void Game1();
  void Game2();
  void Game3();
  void Game4();
};

}  // namespace game

// Promotion links and the back key.
#include "game/frontend/GAMES_LINKS.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/foundation/AppLinks.h"

namespace game {

void GAMES_LINKS::update() {
  // The system back button reaches us as Escape.
  if (world().input().getKeyDown("Escape"))
    if (auto* panel = exitpanel.get()) panel->setActive(true);
}

void GAMES_LINKS::Game1() { AppLinks::open(world(), AppLinks::promoted(1)); }
void GAMES_LINKS::Game2() { AppLinks::open(world(), AppLinks::promoted(2)); }
void GAMES_LINKS::Game3() { AppLinks::open(world(), AppLinks::promoted(3)); }
void GAMES_LINKS::Game4() { AppLinks::open(world(), AppLinks::promoted(4)); }

}  // namespace game

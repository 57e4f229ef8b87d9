// Joining a listed room, and following the join into the race.
#include "game/multiplayer/Joining_Room.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneObjects.h"
#include "game/frontend/MainMenuManager.h"
#include "game/multiplayer/MultiplayerControllerMenu.h"

namespace game {

// Takes the room's name from the entry's label and listens for the client's join event; a press
// asks for that room, and the event then loads the race. The label must hold the name by the time
// start runs.
void Joining_Room::start() {
  if (!JoiningBtn) JoiningBtn = engine::refTo(gameObject().getComponent<engine::Button>());
  if (engine::GameObject* entry = gameObject().parent()) {
    BtnPanel = engine::refTo(entry);
    if (!entry->children().empty())
      if (auto* t = entry->children().front()->getComponent<engine::Text>()) name = t->text;
  }
  if (engine::GameObject* m = world().findAnywhere("MainMenuManager"))
    mainmenu = engine::refTo(m->getComponent<MainMenuManager>());
  if (engine::NetworkClient* net = world().service<engine::NetworkClient>())
    sub_ = net->joinedRoom.subscribe([this] { onJoinedRoom(); });
}

// Redrawing the room list destroys its entries, and the callback holds this object, so a
// subscription left behind would call into a destroyed entry.
void Joining_Room::onDestroy() {
  if (engine::NetworkClient* net = world().service<engine::NetworkClient>(); net && sub_)
    net->joinedRoom.unsubscribe(sub_);
  sub_ = 0;
}

void Joining_Room::JoiningRoom() {
  engine::NetworkClient* net = world().service<engine::NetworkClient>();
  if (!net || name.empty()) return;
  // Set before the request, so a join reported during the call is still recognised as this
  // entry's.
  asked_ = true;
  net->joinRoom(name);
}

void Joining_Room::onJoinedRoom() {
  if (!asked_) return;
  // Cleared so that one press leads to one load.
  asked_ = false;
  if (MainMenuManager* m = mainmenu.get()) SceneObjects::show(m->LoadingPanel, true);
  if (engine::NetworkClient* net = world().service<engine::NetworkClient>())
    net->loadLevel(MultiplayerControllerMenu::raceScene);
}

}  // namespace game

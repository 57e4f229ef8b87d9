// The join button of one entry of the room list.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class MainMenuManager;

class Joining_Room : public engine::Component {
 public:
  engine::Ref<engine::Button> JoiningBtn;
  engine::Ref<engine::GameObject> BtnPanel;  // the entry
  std::string name;                          // the room, from the entry's first child
  engine::Ref<MainMenuManager> mainmenu;

  void start() override;
  void onDestroy() override;
  void JoiningRoom();

 private:
  void onJoinedRoom();
  bool asked_ = false;  // only the entry that was pressed follows the join into the race
  engine::Event<>::Id sub_ = 0;
};

}  // namespace game

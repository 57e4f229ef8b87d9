// Type registration of the online race's controllers.
#include "game/multiplayer/MultiplayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenuManager.h"
#include "game/multiplayer/Joining_Room.h"
#include "game/multiplayer/MultiplayerControllerMenu.h"

namespace game {

// Binds the lobby controller and the room-entry controller to the names that scene data uses for
// them. Each class gets one chain of calls: field ties a name to a data member, and op ties a name
// to a method that can be invoked by that name. The strings are the contract with the data, so a
// C++ member can be renamed freely while its string must stay.
void registerMultiplayerTypes(engine::TypeRegistry& r) {
  using M = MultiplayerControllerMenu;
  // RoomPanel, RoomName and the three flags are left out on purpose of being run-time state, so
  // each load starts them from their defaults in the header.
  r.add<M>("MultiplayerControllerMenu")
      .field("Server_Info_Panel", &M::Server_Info_Panel)
      .field("Server_Contents", &M::Server_Contents)
      .field("PlayerNameForPlayer", &M::PlayerNameForPlayer)
      .field("RoomNameForPlaying", &M::RoomNameForPlaying)
      .field("ArenaBtns", &M::ArenaBtns)
      .field("PlayWithFrndsBtn", &M::PlayWithFrndsBtn)
      .field("Multiplayer_and_AreaPanel", &M::Multiplayer_and_AreaPanel)
      .field("Multiplayerbtns", &M::Multiplayerbtns)
      .field("ConnectionText", &M::ConnectionText)
      .field("mainmenu", &M::mainmenu)
      .field("loadingAdPanel", &M::loadingAdPanel)
      .field("timer", &M::timer)
      .op("ConnectToServer", &M::ConnectToServer)
      .op("SetPlayerName", &M::SetPlayerName)
      .op("SetRoomName", &M::SetRoomName)
      .op("CreateRoom", &M::CreateRoom)
      .op("Join_RandomRoom", &M::Join_RandomRoom)
      .op("Checking_Room_List", &M::Checking_Room_List)
      .op("DisconnectFromService", &M::DisconnectFromService)
      .op("HidingMultiplayerButtons", &M::HidingMultiplayerButtons)
      .op("Loading_Multiplyayer", &M::Loading_Multiplyayer)
      .op("Show_PlayWithFriends", &M::Show_PlayWithFriends)
      .op("ArenaMode", &M::ArenaMode);
  // JoiningRoom is the only operation here.
  r.add<Joining_Room>("Joining_Room")
      .field("JoiningBtn", &Joining_Room::JoiningBtn)
      .field("mainmenu", &Joining_Room::mainmenu)
      .op("JoiningRoom", &Joining_Room::JoiningRoom);
}

}  // namespace game

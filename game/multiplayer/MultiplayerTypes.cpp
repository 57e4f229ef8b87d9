// Type registration of the online race's controllers.
#include "game/multiplayer/MultiplayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/effects/RadialBlur.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/CircuitPlacer.h"
#include "game/foundation/LevelDataScript.h"
#include "game/frontend/MainMenuManager.h"
#include "game/multiplayer/Joining_Room.h"
#include "game/multiplayer/MultiPlayerRaceScript.h"
#include "game/multiplayer/MultiplayerCircuit.h"
#include "game/multiplayer/MultiplayerControllerMenu.h"
#include "game/multiplayer/MultiplayerManager.h"

namespace game {

namespace {

void registerRaceTypes(engine::TypeRegistry& r) {
  using G = MultiplayerManager;
  r.add<G>("MultiplayerManager")
      .field("SpawnPoints", &G::SpawnPoints)
      .field("chaseCamera", &G::chaseCamera)
      .field("msg", &G::msg)
      .field("MsgBackGround", &G::MsgBackGround)
      .field("You_won", &G::You_won)
      .field("You_Lose", &G::You_Lose)
      .field("Pausepanel", &G::Pausepanel)
      .field("blurradial", &G::blurradial)
      .field("mobilebuttons", &G::mobilebuttons)
      .op("ClientIsConnecting", &G::ClientIsConnecting)
      .op("SendMsgtoOther", &G::SendMsgtoOther)
      .op("ShowingStartingNus", &G::ShowingStartingNus)
      .op("client_connectedbool_Making_false", &G::client_connectedbool_Making_false)
      .op("FinishLineReached", &G::FinishLineReached)
      .op("PausingGame", &G::PausingGame)
      .op("Resume", &G::Resume)
      .op("ShowBackCamera", &G::ShowBackCamera)
      .op("ShowFrontCamera", &G::ShowFrontCamera)
      .op("UseNitro", &G::UseNitro)
      .op("UseNitroStop", &G::UseNitroStop)
      .op("LevlFinished", &G::LevlFinished)
      .op("ActivatePanel", &G::ActivatePanel)
      .op("DeactivatePanel", &G::DeactivatePanel)
      .op("LoadingMainMenu", &G::LoadingMainMenu);
  using S = MultiPlayerRaceScript;
  r.add<S>("MultiPlayerRaceScript")
      .field("carController", &S::carController)
      .field("LevelDataScript", &S::LevelDataScript)
      .field("multiplayercontroller", &S::multiplayercontroller)
      .field("PathGroup", &S::PathGroup)
      .field("DstanceFromPoint", &S::DstanceFromPoint)
      .field("CHeckPointImage", &S::CHeckPointImage)
      .field("BackCam", &S::BackCam)
      .op("FinishLevelMaster", &S::FinishLevelMaster)
      .op("FinishLevelClient", &S::FinishLevelClient)
      .op("HidingCHeckPointImage", &S::HidingCHeckPointImage);
  using C = MultiplayerCircuit;
  r.add<C>("MultiplayerCircuit")
      .custom("segments",
              [](C& c, const nlohmann::json& j, engine::LoadContext& ctx) {
                CircuitPlacer::readSegments(c.segments, c.freeStraights, j, ctx);
              })
      .field("windowSegment", &C::windowSegment)
      .field("windowAlong", &C::windowAlong, engine::inRange(0.0f, 1.0f))
      .field("cameraCorner", &C::cameraCorner)
      .field("gateEvery", &C::gateEvery, engine::inRange(1, 1000))
      .field("manager", &C::manager);
}

}  // namespace

void registerMultiplayerTypes(engine::TypeRegistry& r) {
  using M = MultiplayerControllerMenu;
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
  r.add<Joining_Room>("Joining_Room")
      .field("JoiningBtn", &Joining_Room::JoiningBtn)
      .field("mainmenu", &Joining_Room::mainmenu)
      .op("JoiningRoom", &Joining_Room::JoiningRoom);
  registerRaceTypes(r);
}

}  // namespace game

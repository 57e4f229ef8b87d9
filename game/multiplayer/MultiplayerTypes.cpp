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

// Describes the online lobby and race components to the engine's type registry, so each can be
// found by a string name along with its listed fields and operations. Control enters at
// registerMultiplayerTypes, which registers the two lobby types and then calls this file-local
// helper for the race controller, the car script and the circuit. Nothing is kept here: all
// results go into the registry passed in.
void registerRaceTypes(engine::TypeRegistry& r) {
  using G = MultiplayerManager;
  // The field list matches the header's scene fields. Player, finishline and the race flags are
  // run-time state and stay out of it, as do ShowCar and StartNuCounting among the operations.
  r.add<G>("MultiplayerManager")
      .fields(AERO_NAMED(G, SpawnPoints, chaseCamera, msg, MsgBackGround, You_won, You_Lose, Pausepanel, blurradial,
                         mobilebuttons))
      .ops(AERO_NAMED(G, ClientIsConnecting, SendMsgtoOther, ShowingStartingNus, client_connectedbool_Making_false,
                      FinishLineReached, PausingGame, Resume, ShowBackCamera, ShowFrontCamera, UseNitro, UseNitroStop,
                      LevlFinished, ActivatePanel, DeactivatePanel, LoadingMainMenu));
  using S = MultiPlayerRaceScript;
  r.add<S>("MultiPlayerRaceScript")
      .fields(AERO_NAMED(S, carController, LevelDataScript, multiplayercontroller, PathGroup, DstanceFromPoint,
                         CHeckPointImage, BackCam))
      .ops(AERO_NAMED(S, FinishLevelMaster, FinishLevelClient, HidingCHeckPointImage));
  using C = MultiplayerCircuit;
  r.add<C>("MultiplayerCircuit")
      .custom("segments",
              [](C& c, const nlohmann::json& j, engine::LoadContext& ctx) {
                // One JSON value fills two members, segments and freeStraights, so it needs a
                // custom reader instead of a plain field entry.
                CircuitPlacer::readSegments(c.segments, c.freeStraights, j, ctx);
              })
      .fields(AERO_NAMED(C, windowSegment, cameraCorner, manager))
      .field("windowAlong", &C::windowAlong, engine::inRange(0.0f, 1.0f))
      .field("gateEvery", &C::gateEvery, engine::inRange(1, 1000));
}

}  // namespace

void registerMultiplayerTypes(engine::TypeRegistry& r) {
  using M = MultiplayerControllerMenu;
  r.add<M>("MultiplayerControllerMenu")
      .fields(AERO_NAMED(M, Server_Info_Panel, Server_Contents, PlayerNameForPlayer, RoomNameForPlaying, ArenaBtns,
                         PlayWithFrndsBtn, Multiplayer_and_AreaPanel, Multiplayerbtns, ConnectionText, mainmenu,
                         loadingAdPanel, timer))
      .ops(AERO_NAMED(M, ConnectToServer, SetPlayerName, SetRoomName, CreateRoom, Join_RandomRoom, Checking_Room_List,
                      DisconnectFromService, HidingMultiplayerButtons, Loading_Multiplyayer, Show_PlayWithFriends,
                      ArenaMode));
  r.add<Joining_Room>("Joining_Room")
      .fields(AERO_NAMED(Joining_Room, JoiningBtn, mainmenu))
      .ops(AERO_NAMED(Joining_Room, JoiningRoom));
  // Without this call the race controller, the car script and the circuit would not be registered
  // by this function.
  registerRaceTypes(r);
}

}  // namespace game

// The multiplayer panel of the main menu: connect, player and room names, the room list, waiting.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
// Declares the component behind the online lobby menu. Its public methods are the entry points for
// connecting, naming, creating and joining, and nearly all of them are bound by name in
// MultiplayerTypes.cpp. The private handlers cover the lobby, room and failure outcomes. Progress
// between calls is held in RoomPanel, RoomName and three flags, none of which is registered as a
// field. Two lists keep event pointers with subscription ids.
class GameObject;
class InputField;
class NetworkClient;
class Text;
}  // namespace engine

namespace game {

class MainMenuManager;

class MultiplayerControllerMenu : public engine::Component {
 public:
  // The constants down to noRandomRoomLevel are fixed at compile time and are not registered, so
  // changing one means rebuilding.
  static constexpr const char* raceScene = "MultiplayerScene";
  static constexpr const char* failureText = "Connection Failed. Please check your internet";
  static constexpr double lobbyButtonsDelay = 3.0;
  static constexpr double failurePanelSeconds = 3.0;
  static constexpr int maxPlayers = 2;
  static constexpr int waitedInVainLevel = 6;
  static constexpr int noRandomRoomLevel = 5;

  engine::TemplateRef Server_Info_Panel;  // one room entry: name text, count text, join button
  engine::Ref<engine::GameObject> Server_Contents;
  engine::Ref<engine::GameObject> RoomPanel;  // state: the entry made last
  engine::Ref<engine::InputField> PlayerNameForPlayer, RoomNameForPlaying;
  std::string RoomName;  // state
  std::vector<engine::Ref<engine::GameObject>> ArenaBtns, PlayWithFrndsBtn, Multiplayer_and_AreaPanel, Multiplayerbtns;
  engine::Ref<engine::Text> ConnectionText;
  engine::Ref<MainMenuManager> mainmenu;
  engine::Ref<engine::GameObject> loadingAdPanel;
  // Registered as a field, so 30 is only the default that applies when the scene data gives no
  // value.
  float timer = 30.0f;
  bool ConnectWithServer = false;            // state
  bool WaitBool = false;                     // state
  bool LoadingMultiplayerLevelbool = false;  // state

  void awake() override;
  void update() override;
  void onDestroy() override;

  // Buttons and calls.
  void ConnectToServer();
  void SetPlayerName();
  void SetRoomName();
  void CreateRoom();
  void Join_RandomRoom();
  void Checking_Room_List();
  // Has no entry in the type registration, so scene data cannot name it and only C++ code can call
  // it.
  void Showing_List_Of_Rooms();
  void DisconnectFromService();
  void HidingMultiplayerButtons();
  void Loading_Multiplyayer();
  void Show_PlayWithFriends();
  void ArenaMode(int levelnu);

 private:
  engine::NetworkClient* network() const;
  void subscribe();
  void onJoinedLobby();
  void onCreatedRoom();
  void onJoinRandomFailed();
  void onFailure(const std::string& why, bool withCause);
  engine::Routine HidingMultiplayerPanel();
  void showElement(const std::vector<engine::Ref<engine::GameObject>>& list, std::size_t index, bool on);
  void setStatusText(const std::string& text);
  void markInvalid(engine::InputField* field);
  static bool validEntry(const engine::InputField* field, const char* placeholder);

  std::vector<std::pair<engine::Event<>*, engine::Event<>::Id>> plainSubs_;
  // Kept apart from plainSubs_ because an event carrying a string is a different type with its own
  // Id type. Both lists hold raw event pointers, so an entry is usable only while its event
  // exists.
  std::vector<std::pair<engine::Event<const std::string&>*, engine::Event<const std::string&>::Id>> textSubs_;
};

}  // namespace game

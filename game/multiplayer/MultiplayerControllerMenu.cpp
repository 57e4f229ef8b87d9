// The lobby: connection, names, rooms and the way into the online race or a single-player race.
#include "game/multiplayer/MultiplayerControllerMenu.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/foundation/FlagChannel.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/frontend/MainMenuManager.h"

namespace game {

namespace {

// Runs the online lobby as a chain of requests, client events and checks in update.
// ConnectToServer drops the old connection and sets a flag, update then connects, and joining the
// lobby reveals the first buttons. Creating a room starts a wait that ends with the online race
// when the room fills, or with a single-player race through ArenaMode when time runs out. A failed
// random join takes the same way out, while a connection failure stops the wait and closes the
// panel.
const glm::vec4 kInvalidFill{0.85f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kInvalidText{1.0f, 1.0f, 1.0f, 1.0f};

// A text on the object itself wins over one in its children. Null is accepted, so a missing child
// from childAt can be passed straight in.
engine::Text* textOf(engine::GameObject* o) {
  if (!o) return nullptr;
  if (auto* t = o->getComponent<engine::Text>()) return t;
  return o->getComponentInChildren<engine::Text>(true);
}

engine::GameObject* childAt(engine::GameObject& o, std::size_t i) {
  return i < o.children().size() ? o.children()[i].get() : nullptr;
}

}  // namespace

engine::NetworkClient* MultiplayerControllerMenu::network() const { return world().service<engine::NetworkClient>(); }

void MultiplayerControllerMenu::awake() {
  if (engine::NetworkClient* net = network()) net->automaticallySyncScene = true;
  subscribe();
}

// Each subscription is stored with its event, so onDestroy can undo it. There are two lists
// because some events carry a string and others nothing. Without a network client both stay empty.
void MultiplayerControllerMenu::subscribe() {
  engine::NetworkClient* net = network();
  if (!net) return;
  plainSubs_.push_back({&net->joinedLobby, net->joinedLobby.subscribe([this] { onJoinedLobby(); })});
  plainSubs_.push_back({&net->createdRoom, net->createdRoom.subscribe([this] { onCreatedRoom(); })});
  plainSubs_.push_back({&net->roomListUpdated, net->roomListUpdated.subscribe([this] {
                          // A list that is not on screen is left alone; Checking_Room_List redraws
                          // it when asked.
                          if (Server_Contents && Server_Contents->activeInHierarchy()) Showing_List_Of_Rooms();
                        })});
  textSubs_.push_back(
      {&net->joinRandomFailed, net->joinRandomFailed.subscribe([this](const std::string&) { onJoinRandomFailed(); })});
  textSubs_.push_back(
      {&net->connectionFailed, net->connectionFailed.subscribe([this](const std::string& w) { onFailure(w, false); })});
  textSubs_.push_back(
      {&net->disconnected, net->disconnected.subscribe([this](const std::string& w) { onFailure(w, true); })});
}

// The callbacks hold this object, so they must be gone before it is. The lists point at events
// inside the network client, which therefore has to outlive this component.
void MultiplayerControllerMenu::onDestroy() {
  for (auto& [event, id] : plainSubs_) event->unsubscribe(id);
  for (auto& [event, id] : textSubs_) event->unsubscribe(id);
  plainSubs_.clear();
  textSubs_.clear();
}

void MultiplayerControllerMenu::update() {
  engine::NetworkClient* net = network();
  // Runs before the check for a client, so the fallback race starts even without one.
  if (WaitBool) {
    timer -= static_cast<float>(world().time().deltaTime);
    if (timer <= 0.0f) {
      WaitBool = false;
      if (net) net->setRoomOpen(false);
      ArenaMode(waitedInVainLevel);
      timer = 0.0f;
    }
  }
  if (!net) return;
  // The connection dropped by ConnectToServer may still be up for a while, so the request waits
  // here until it is gone. Clearing the flag makes it a single request.
  if (ConnectWithServer && !net->isConnected()) {
    net->connectUsingSettings();
    SceneObjects::show(loadingAdPanel, false);
    ConnectWithServer = false;
  }
  // The room stays full on the following frames too; without the flag the race would be loaded
  // again on each of them.
  if (net->inRoom() && net->playerCount() == maxPlayers && !LoadingMultiplayerLevelbool) {
    LoadingMultiplayerLevelbool = true;
    WaitBool = false;  // the opponent came in time
    net->loadLevel(raceScene);
  }
}

// --- Connecting ---------------------------------------------------------------------------------

void MultiplayerControllerMenu::ConnectToServer() {
  SceneObjects::show(loadingAdPanel, true);
  Prefs p(world());
  FlagChannel::request(p, keys::loadAdCallDB);
  if (ConnectionText) {
    ConnectionText->gameObject().setActive(true);
    ConnectionText->text = "Connecting...";
  }
  // Update connects only while the client is not connected, so a connection left open would hold
  // the request back.
  if (engine::NetworkClient* net = network()) net->disconnect();
  ConnectWithServer = true;
}

void MultiplayerControllerMenu::onJoinedLobby() {
  if (ConnectionText) ConnectionText->text = "Connected";
  spdlog::info("Player Has joined Lobby");
  // The delay leaves "Connected" readable, as Show_PlayWithFriends hides that text when it brings
  // up the buttons.
  invoke("Show_PlayWithFriends", lobbyButtonsDelay, [this] { Show_PlayWithFriends(); });
}

void MultiplayerControllerMenu::Show_PlayWithFriends() {
  if (ConnectionText) ConnectionText->gameObject().setActive(false);
  showElement(Multiplayerbtns, 0, true);
  showElement(Multiplayerbtns, 1, true);
}

// Serves both failure events; withCause only decides whether the reason is logged.
void MultiplayerControllerMenu::onFailure(const std::string& why, bool withCause) {
  if (withCause) spdlog::warn("Disconnected from the room server: {}", why);
  if (ConnectionText) {
    ConnectionText->gameObject().setActive(true);
    ConnectionText->text = failureText;
  }
  // Otherwise the countdown could still run out and start a single-player race after the failure.
  WaitBool = false;
  startRoutine(HidingMultiplayerPanel(), "HidingMultiplayerPanel");
}

// The buttons go at once while the failure text stays for failurePanelSeconds. The menu is fetched
// after the wait, so one that has gone by then is skipped.
engine::Routine MultiplayerControllerMenu::HidingMultiplayerPanel() {
  HidingMultiplayerButtons();
  co_await engine::seconds(failurePanelSeconds);
  if (MainMenuManager* m = mainmenu.get()) m->HidingMultiplayer();
}

void MultiplayerControllerMenu::DisconnectFromService() {
  HidingMultiplayerButtons();
  WaitBool = false;
  if (engine::NetworkClient* net = network()) net->disconnect();
}

void MultiplayerControllerMenu::HidingMultiplayerButtons() {
  for (auto& o : Multiplayerbtns) SceneObjects::show(o, false);
}

// --- Names and rooms ----------------------------------------------------------------------------

bool MultiplayerControllerMenu::validEntry(const engine::InputField* field, const char* placeholder) {
  // The placeholder counts as no entry: a room can't be called "Room Name".
  return field && !field->text.empty() && field->text != placeholder;
}

void MultiplayerControllerMenu::markInvalid(engine::InputField* field) {
  if (!field) return;
  if (auto* fill = field->gameObject().getComponent<engine::Image>()) fill->color = kInvalidFill;
  if (auto* label = textOf(&field->gameObject())) label->color = kInvalidText;
}

void MultiplayerControllerMenu::SetPlayerName() {
  // The name stays here: it is not sent to the server or to the other player.
  if (!validEntry(PlayerNameForPlayer.get(), "Player Name")) return markInvalid(PlayerNameForPlayer.get());
  showElement(ArenaBtns, 0, false);
  showElement(ArenaBtns, 1, false);
  showElement(ArenaBtns, 2, true);
  showElement(ArenaBtns, 3, true);
}

void MultiplayerControllerMenu::SetRoomName() {
  if (!validEntry(RoomNameForPlaying.get(), "Room Name")) return markInvalid(RoomNameForPlaying.get());
  showElement(PlayWithFrndsBtn, 0, false);
  showElement(PlayWithFrndsBtn, 1, false);
  showElement(PlayWithFrndsBtn, 2, true);
  showElement(Multiplayer_and_AreaPanel, 0, false);
  // CreateRoom reads this member, not the input field, so it has to be filled first.
  RoomName = RoomNameForPlaying->text;
  CreateRoom();
  WaitBool = true;
}

// The numbers are positions in Multiplayerbtns, so the order of that list in the scene matters.
// Element 8 is the status line that setStatusText writes to.
void MultiplayerControllerMenu::CreateRoom() {
  if (engine::NetworkClient* net = network()) net->createRoom(RoomName, maxPlayers);
  showElement(Multiplayerbtns, 4, false);
  showElement(Multiplayerbtns, 5, false);
  showElement(Multiplayerbtns, 6, true);
  showElement(Multiplayerbtns, 8, true);
  setStatusText("Creating Room");
}

void MultiplayerControllerMenu::onCreatedRoom() {
  spdlog::info("Rooms is created");
  setStatusText("Room Created. Waiting For Player");
}

// Success has no handler here: update loads the race once the room is full. On failure ArenaMode
// shows the same loading panel, so it stays up.
void MultiplayerControllerMenu::Join_RandomRoom() {
  if (engine::NetworkClient* net = network()) net->joinRandomRoom();
  if (MainMenuManager* m = mainmenu.get()) SceneObjects::show(m->LoadingPanel, true);
}

void MultiplayerControllerMenu::onJoinRandomFailed() {
  spdlog::info("Room joined Failed");
  ArenaMode(noRandomRoomLevel);
}

void MultiplayerControllerMenu::Checking_Room_List() {
  // The list shown is the latest the server sent; a fresh one redraws it when it arrives.
  if (engine::NetworkClient* net = network()) net->refreshRoomList();
  Showing_List_Of_Rooms();
}

void MultiplayerControllerMenu::Showing_List_Of_Rooms() {
  engine::GameObject* contents = Server_Contents.get();
  if (!contents) return;
  spdlog::info("Chilid count: {}", contents->children().size());
  // The loop holds iterators into the children, so it relies on destroy not changing that list
  // before the loop ends. Clearing comes before the checks below, so without a client the list
  // ends up empty, not stale.
  for (auto it = contents->children().rbegin(); it != contents->children().rend(); ++it) world().destroy(it->get());
  engine::NetworkClient* net = network();
  if (!net || Server_Info_Panel.empty()) return;
  float row = 0.0f;
  for (const auto& room : net->roomList()) {
    spdlog::info("Room name is {}", room.name);
    engine::GameObject* entry =
        world().instantiate(Server_Info_Panel.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), contents);
    if (!entry) return;
    entry->transform().setLocalScale(glm::vec3(1.0f));
    // Entries stand one under another in the container.
    if (auto* rect = entry->getComponent<engine::UiRect>()) {
      // With entries 60 high the first keeps its own offset, the second sits 66 lower and the
      // third 132.
      rect->offset.y -= row;
      row += rect->size.y + 6.0f;
    }
    RoomPanel = engine::refTo(entry);
    // Joining_Room reads this label back as the name of the room to join, so it must be the exact
    // name with nothing added.
    if (auto* t = textOf(childAt(*entry, 0))) t->text = room.name;
    if (auto* t = textOf(childAt(*entry, 1))) t->text = std::to_string(room.players) + "/2";
    // Child 2 is the join button; in a full room it stays visible but can't be pressed.
    if (room.players >= room.maxPlayers) {
      engine::GameObject* join = childAt(*entry, 2);
      if (auto* b = join ? join->getComponent<engine::Button>() : nullptr) b->interactable = false;
      if (auto* t = textOf(join)) t->text = "Full";
    }
  }
}

void MultiplayerControllerMenu::Loading_Multiplyayer() {
  spdlog::info("I am loading..................");
  if (engine::NetworkClient* net = network()) net->loadLevel(raceScene);
}

// Level 3, for example, reports "race3_load". Without a main menu nothing happens.
void MultiplayerControllerMenu::ArenaMode(int levelnu) {
  MainMenuManager* m = mainmenu.get();
  if (!m) return;
  m->LoadRacingScene();
  m->Setvalues(levelnu);
  m->EventMessage("race" + std::to_string(levelnu) + "_load");
  SceneObjects::show(m->LoadingPanel, true);
}

// --- Helpers ------------------------------------------------------------------------------------

void MultiplayerControllerMenu::showElement(const std::vector<engine::Ref<engine::GameObject>>& list, std::size_t index,
                                            bool on) {
  // An index past the end is ignored, so a scene may supply a shorter list.
  if (index < list.size()) SceneObjects::show(list[index], on);
}

void MultiplayerControllerMenu::setStatusText(const std::string& text) {
  if (Multiplayerbtns.size() > 8)
    if (auto* t = textOf(Multiplayerbtns[8].get())) t->text = text;
}

}  // namespace game

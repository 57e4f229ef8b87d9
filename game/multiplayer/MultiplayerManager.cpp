// The online race: cars at their spawn points, the countdown once on both screens, the finish, leaving.
#include "game/multiplayer/MultiplayerManager.h"

#include <spdlog/spdlog.h>

#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/NetworkClient.h"
#include "engine/platform/NetworkView.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/Keys.h"
#include "game/foundation/NitroBoost.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"

namespace game {

namespace {

// Vehicles 1, 2 and 3 have no online car.
constexpr std::array<std::pair<int, const char*>, 8> kCarTemplates{{{0, "the_cometMultiplayer"},
                                                                    {4, "the_missile"},
                                                                    {5, "the_hound"},
                                                                    {6, "the_blaze"},
                                                                    {7, "the_bandit"},
                                                                    {8, "the_semi"},
                                                                    {9, "the_tiger"},
                                                                    {10, "the_bison_Monster"}}};

// These two figures go to NitroBoost::stop whichever car is driven; they are not read from the
// car.
constexpr float kTopSpeedAfterNitro = 250.0f;
constexpr float kTorqueAfterNitro = 6000.0f;
constexpr int kCarLayer = 8;  // the garage vehicles' layer

// Gives null for an empty reference as well as for an object without a controller. Player stays
// empty when the chosen vehicle has no online car, so the nitro calls can be handed null.
engine::CarController* carOf(const engine::Ref<engine::GameObject>& car) {
  engine::GameObject* g = car.get();
  return g ? g->getComponent<engine::CarController>() : nullptr;
}

}  // namespace

// Searches the table by the stored index, not by position: 5 gives "the_hound", while 2 or an
// index beyond the table gives no name.
std::optional<std::string> MultiplayerManager::carTemplate(int vehicleIndex) {
  for (const auto& [index, name] : kCarTemplates)
    if (index == vehicleIndex) return std::string(name);
  return std::nullopt;
}

engine::NetworkClient* MultiplayerManager::network() const { return world().service<engine::NetworkClient>(); }

engine::NetworkView* MultiplayerManager::view() const { return gameObject().getComponent<engine::NetworkView>(); }

// Without a network client this answers false, so such a player is treated as the one who joined.
bool MultiplayerManager::isMaster() const {
  const engine::NetworkClient* net = network();
  return net && net->isMasterClient();
}

// The message text is the name of the method to run, such as "ShowingStartingNus", so renaming a
// method means changing the strings that send it.
void MultiplayerManager::send(const std::string& message) {
  engine::NetworkView* v = view();
  engine::NetworkClient* net = network();
  if (!v || !net) {
    spdlog::warn("MultiplayerManager: no network view or client for {}", message);
    return;
  }
  net->rpc(*v, message);
}

// --- Scene start ---------------------------------------------------------------------------------

void MultiplayerManager::start() {
  CustomAnalytics::eventMessage(world(), "Multiplayer start");
  // Each client simulates only its own car and sees the other's a little in the past: a contact
  // would be felt by one side only, so the two cars pass through each other.
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world()))
    physics->ignoreLayerCollision(kCarLayer, kCarLayer, true);
  // The master takes spawn point 0 and the other player point 1. A missing point is passed on as
  // null, which ShowCar logs and answers by making no car. Just the joining side announces itself;
  // that message raises the flag the master's update waits for before the countdown.
  if (isMaster()) {
    ShowCar(SpawnPoints.empty() ? nullptr : SpawnPoints[0].get());
  } else {
    ShowCar(SpawnPoints.size() > 1 ? SpawnPoints[1].get() : nullptr);
    send("ClientIsConnecting");
  }
  // Looked up now so that FinishLineReached can hide the line later.
  finishline = engine::refTo(world().findWithTag("finish"));
  send("SendMsgtoOther");
}

// Creates this player's car through the network client and points the chase camera at it. On each
// early return Player stays empty, and the race goes on without a car on this client.
void MultiplayerManager::ShowCar(engine::GameObject* point) {
  const int vehicle = Prefs(world()).get(keys::selectedVehicle);
  const std::optional<std::string> name = carTemplate(vehicle);
  if (!name) {
    spdlog::info("MultiplayerManager: vehicle {} has no online car; this player races without one", vehicle);
    return;
  }
  engine::NetworkClient* net = network();
  if (!net || !point) {
    spdlog::error("MultiplayerManager: no network client or spawn point for the car");
    return;
  }
  engine::GameObject* car = net->instantiate(*name, point->transform().position(), point->transform().rotation());
  if (!car) return;
  Player = engine::refTo(car);
  if (engine::ChaseCamera* chase = chaseCamera.get()) {
    chase->SetCameraTarget(car);
    chase->snapToTarget();
  }
}

// --- Messages --------------------------------------------------------------------------------------

void MultiplayerManager::ClientIsConnecting() { client_connectedbool = true; }

void MultiplayerManager::SendMsgtoOther() { setMsg("Waiting for new player"); }

void MultiplayerManager::ShowingStartingNus() { startRoutine(StartNuCounting(), "StartNuCounting"); }

void MultiplayerManager::client_connectedbool_Making_false() { client_connectedbool = false; }

// A routine that gives control back at each wait, so the game keeps running meanwhile. The three
// numbers take 2 seconds apiece and "GO" half a second, 6.5 seconds in all, before the text and
// its background are hidden.
engine::Routine MultiplayerManager::StartNuCounting() {
  spdlog::info("MultiplayerManager: the countdown starts");
  SceneObjects::show(MsgBackGround, true);
  for (const char* step : {"3", "2", "1"}) {
    setMsg(step);
    co_await engine::seconds(2.0);
  }
  setMsg("GO");
  co_await engine::seconds(0.5);
  SceneObjects::show(MsgBackGround, false);
  if (engine::Text* t = msg.get()) t->gameObject().setActive(false);
}

void MultiplayerManager::FinishLineReached() {
  // Both cars over the line before either report arrived: the first report handled here stands.
  if (resultShown_) return;
  resultShown_ = true;
  SceneObjects::show(finishline, false);
  // The flag is true when the master finished first, so each side reads it the opposite way. If
  // the joining player finishes first the flag is false: the master gets You_Lose and the other
  // player You_won.
  const bool won = isMaster() ? MasterhitFinishLineFirstbool : !MasterhitFinishLineFirstbool;
  SceneObjects::show(won ? You_won : You_Lose, true);
  const engine::NetworkClient* net = network();
  spdlog::info("MultiplayerManager: player {}: {}", net ? net->localActor() : 0, won ? "You_won" : "You_Lose");
  // The result stays up for resultSeconds. If the room empties sooner, update calls
  // LoadingMainMenu directly, which cancels this pending call.
  invoke("LoadingMainMenu", resultSeconds, [this] { LoadingMainMenu(); });
}

void MultiplayerManager::LoadingMainMenu() {
  // Despite its name, this flag is raised below once leaving has begun, so here it makes a second
  // call do nothing.
  if (FinishedLineNotReached) return;
  cancelInvoke("LoadingMainMenu");
  CustomAnalytics::eventMessage(world(), "Multiplayer End");
  FinishedLineNotReached = true;
  engine::NetworkClient* net = network();
  if (net) net->disconnect();
  // Disconnected, the client loads the menu here only; the frame's own check does not ask again.
  leaving_ = true;
  // A pause sets the time scale to 0, so it goes back to 1 before the menu loads; otherwise the
  // menu could start with time stopped.
  world().time().timeScale = 1.0;
  if (net)
    net->loadLevel(menuScene);
  else
    world().loadScene(menuScene);
}

// --- Each frame ------------------------------------------------------------------------------------

void MultiplayerManager::update() {
  // Just the master's own manager asks for the countdown, and the request goes through the view so
  // that it is a shared message. The second message lowers the flag that opens this branch; the
  // flag falls when that message is handled, not on this line.
  engine::NetworkView* v = view();
  if (v && v->isMine() && isMaster() && client_connectedbool) {
    send("ShowingStartingNus");
    send("client_connectedbool_Making_false");
  }
  // Once leaving_ is set this block is skipped, so the menu load is not asked for again on later
  // frames.
  if (!leaving_ && (FinishedLineNotReached || roomEmptied())) {
    // The other player left while the result is up: the result's own way out, at once.
    if (resultShown_)
      LoadingMainMenu();
    else
      leaveForMenu();
  }
  easeFollowDistance();
  // Repeated on each frame while nitro is on, whereas NitroBoost::start runs once, when UseNitro
  // is called.
  if (useNitro) NitroBoost::raiseTopSpeed(carOf(Player));
}

// The count includes this player, so 1 means nobody else is left. A missing client also counts as
// an emptied room, which sends the player back to the menu.
bool MultiplayerManager::roomEmptied() const {
  const engine::NetworkClient* net = network();
  return !net || net->playerCount() <= 1;
}

void MultiplayerManager::leaveForMenu() {
  // Raised first, so the next update does not start a second load.
  leaving_ = true;
  spdlog::info("MultiplayerManager: the other player has left the room");
  world().time().timeScale = 1.0;
  world().loadScene(menuScene);
}

// The target distance follows useNitro, so when nitro stops the same call eases the camera back to
// followDistance.
void MultiplayerManager::easeFollowDistance() {
  NitroBoost::easeFollowDistance(chaseCamera.get(), world().time().deltaTime,
                                 useNitro ? nitroFollowDistance : followDistance);
}

// --- Buttons ---------------------------------------------------------------------------------------

void MultiplayerManager::PausingGame() {
  // Only this client stops: the other player's race goes on.
  world().time().timeScale = 0.0;
  SceneObjects::show(Pausepanel, true);
}

void MultiplayerManager::Resume() {
  world().time().timeScale = 1.0;
  SceneObjects::show(Pausepanel, false);
}

// Looks the camera up by name under the car at each call, so nothing has to be stored when the car
// is made; without a car the result is null.
engine::GameObject* MultiplayerManager::ownBackCamera() const {
  engine::GameObject* car = Player.get();
  return car ? car->findChild("BackCam") : nullptr;
}

void MultiplayerManager::ShowBackCamera() {
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->gameObject().setActive(false);
  if (engine::GameObject* back = ownBackCamera()) back->setActive(true);
}

void MultiplayerManager::ShowFrontCamera() {
  if (engine::ChaseCamera* chase = chaseCamera.get()) chase->gameObject().setActive(true);
  if (engine::GameObject* back = ownBackCamera()) back->setActive(false);
}

void MultiplayerManager::UseNitro() {
  // This flag makes update raise the top speed and the camera ease to its nitro distance, until
  // UseNitroStop clears it.
  useNitro = true;
  NitroBoost::start(world(), {blurradial.get(), mobilebuttons.get(), carOf(Player)});
}

void MultiplayerManager::UseNitroStop() {
  useNitro = false;
  NitroBoost::stop(world(), {blurradial.get(), mobilebuttons.get(), carOf(Player)}, kTopSpeedAfterNitro,
                   kTorqueAfterNitro);
}

// Shows nothing itself: the result appears when the message is handled, and resultShown_ ignores a
// repeat.
void MultiplayerManager::LevlFinished() { send("FinishLineReached"); }

void MultiplayerManager::ActivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(true);
}

void MultiplayerManager::DeactivatePanel(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
}

void MultiplayerManager::setMsg(const std::string& text) {
  engine::Text* t = msg.get();
  if (!t) return;
  // The countdown ends by switching the text object off, so it is switched on again before new
  // text is shown.
  t->gameObject().setActive(true);
  t->text = text;
}

}  // namespace game

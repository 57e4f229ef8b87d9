// Main menu: start-up sequence, panels, sound and controls, garage, level selection, links.
#include "game/frontend/MainMenuManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/Banners.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/AppLinks.h"
#include "game/foundation/CustomAnalytics.h"
#include "game/foundation/DeviceInfo.h"
#include "game/foundation/FirstRun.h"
#include "game/foundation/FlagChannel.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"
#include "game/foundation/SceneObjects.h"
#include "game/frontend/RotateCamera.h"

namespace game {

namespace {

// Runs the main menu scene. Start-up restores the stored settings, chooses the panel to open on,
// opens the unlocked levels and repaints the vehicles; after that, update picks up the results of
// rewarded videos. The store behind Prefs is the shared state: buttons write keys, and the garage
// and level buttons are drawn from them. The garage works on currentVehicle and the two current
// look indexes, so SetValues has to choose the vehicle before one is shown. Body paint and window
// colour share one path, described by two GarageLook records. Mode buttons load their scene behind
// a loading picture.
constexpr float kMusicVolume = 0.8f;
constexpr double kNoticeSeconds = 3.0;
constexpr double kBannerFirstHide = 1.0;
// Both banner routines start together, so the banners are hidden after about 1 s, then at 2, 4, 6
// s and so on.
constexpr double kBannerHideInterval = 2.0;
constexpr double kPolicyLinkDelay = 0.2;
// Value 0, like any value other than these two, means the on-screen buttons.
constexpr int kControlsSteering = 1;
constexpr int kControlsTilt = 2;
constexpr int kLastPulsingLevel = 3;  // buttons of levels below 4 pulse when they are next

// Gives null for an index outside the list as well as for an empty reference, so callers need a
// single test.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

// Opens the buttons of one mode up to its progress value (see CheckLockLevels).
void openLevelButtons(const std::vector<engine::Ref<engine::Button>>& buttons,
                      const std::vector<engine::Ref<engine::GameObject>>& locks, int unlocked,
                      const std::string& picture, bool pulseNext) {
  // With no progress yet the player is pointed at level 1, which needs no unlocking; that is why
  // the loop below begins at 2.
  if (unlocked == 0)
    if (auto* first = at(buttons, 1)) first->setPulse(true);
  // Progress may run past the buttons. With 11 entries (levels 1 to 10) and progress 14, last is
  // 10: all ten are open and none is marked as the newest. An empty list gives -1 and the loop
  // does not run.
  const int last = std::min<int>(unlocked, static_cast<int>(buttons.size()) - 1);
  for (int j = 2; j <= last; ++j) {
    if (auto* lock = at(locks, j)) lock->setActive(false);
    auto* button = at(buttons, j);
    if (!button) continue;
    button->interactable = true;
    // Only the newest level gets the picture and the pulse. Progress 3 enables levels 2 and 3 and
    // marks 3; progress 4 marks level 4 with the picture but without a pulse.
    if (j != unlocked) continue;
    if (auto* image = button->gameObject().getComponent<engine::Image>()) image->sprite = picture;
    if (pulseNext && j <= kLastPulsingLevel) button->setPulse(true);
  }
}

}  // namespace

Prefs MainMenuManager::prefs() const { return Prefs(world()); }

// --- Lifecycle ------------------------------------------------------------------

void MainMenuManager::awake() {
  // The time scale belongs to the world, so a pause left behind by the previous scene would
  // otherwise carry on into the menu.
  world().time().timeScale = 1.0;
  AdCallerScriptComboObj = engine::refTo(world().findObjectOfType<AdsCallerManager>());
}

// Relies on awake having looked up the ad caller. Without one there is no subscription, and the
// points text changes only through the menu's own calls to UpdatePoints.
void MainMenuManager::onEnable() {
  if (auto* ads = AdCallerScriptComboObj.get()) {
    scoreSubscription_ = ads->updateScore_event.subscribe([this] { UpdatePoints(); });
    // Kept apart from AdCallerScriptComboObj so that onDisable unsubscribes from the very object
    // subscribed to, even if that member has changed since.
    subscribedTo_ = AdCallerScriptComboObj;
  }
}

// The subscribed callback captures this, so it has to be removed before the menu goes away. If the
// ad caller went first, its reference is empty and there is nothing left to undo.
void MainMenuManager::onDisable() {
  if (auto* ads = subscribedTo_.get()) ads->updateScore_event.unsubscribe(scoreSubscription_);
  subscribedTo_.reset();
  // Ends the banner loop, which has no exit of its own, along with any mode load still waiting
  // behind its picture.
  stopAllRoutines();
}

void MainMenuManager::onDestroy() {
  // The garage previews on the shared materials, which outlive the menu: however it is left,
  // the vehicles go on in the looks the player owns.
  applyStoredLooks();
}

// Resuming sets 1 instead of restoring an earlier value, which is enough here because the menu
// itself uses no other speed.
void MainMenuManager::onApplicationPause(bool paused) { world().time().timeScale = paused ? 0.0 : 1.0; }

void MainMenuManager::start() { runStartup(); }

// The order matters. Erasing comes before SetValues so that its first-run check sees the erased
// store, and SetValues comes before NextCar, placeShowcase and CheckVehicle because they start
// from currentVehicle.
void MainMenuManager::runStartup() {
  Prefs p = prefs();
  world().time().timeScale = 1.0;
  if (auto* mixer = world().service<engine::AudioMixer>()) mixer->setGlobalVolume(1.0f);
  SceneObjects::show(heli, false);
  if (eraseAllSettings) p.eraseAll();

  SetValues();

  // Read into a local because the key is reset to 0 further down, while the answer is still needed
  // to decide on placeShowcase.
  const bool fromOldCar = p.get(keys::fromoldcar) == 1;
  // A one-time request, cleared as soon as it is honoured; otherwise every later start would open
  // on mode selection too. It takes precedence over fromOldCar.
  if (p.get(keys::modeselection) == 1) {
    p.set(keys::modeselection, 0);
    SceneObjects::show(modeSelection, true);
    SceneObjects::show(MainMenuPanel, false);
    EnableCameraScript();
  } else if (fromOldCar) {
    SceneObjects::show(mainMenu2, true);
    SceneObjects::show(modeSelection, false);
    SceneObjects::show(MainMenuPanel, false);
    NextCar();
  }

  const int unlockedStunt = p.get(keys::unlockedLevels);
  if (unlockedStunt == 0) {
    SceneObjects::show(HighlitedImg, true);
    spdlog::info("unlock level value {}", unlockedStunt);
  }
  // The second highlight needs both conditions: modelocks at 1 and no race level unlocked so far.
  if (p.get(keys::modelocks) == 1 && p.get(keys::unlockedRaceLevels) == 0) SceneObjects::show(HighlitedImg2, true);

  UpdatePoints();
  CheckLockLevels();
  startRoutine(showLoadingScene(), "showLoadingScene");

  // Our shared materials live for one run only, so every vehicle gets its stored look back
  // here; otherwise a restart would show (and drive) the default paint.
  applyStoredLooks();
  if (!fromOldCar) placeShowcase();

  if (p.get(keys::firsttimepolicy) == 0) p.set(keys::firsttimepolicy, 1);
  p.set(keys::fromoldcar, 0);

  if (auto* busy = world().service<engine::BusyIndicator>()) busy->stop();

  // awake looked only for the ad caller. The rectangle banner is found here, before the routines
  // that hide both are started.
  findAdControllers();
  startRoutine(bannerHide(), "bannerHide");
  startRoutine(bannersHideRepeat(), "bannersHideRepeat");

  CheckVehicle();
  // The button is offered under the same memory bound that rewardADShow tests again when it is
  // pressed.
  SceneObjects::show(RewardAd_MainMenu_Btn, DeviceInfo(world()).memoryMB() >= rewardVideoMinMemory);
  applyQualityLevel();
}

void MainMenuManager::update() { consumeRewardResults(); }

// Video results arrive as flags in the store, one key for each kind of garage reward. The
// callbacks read currentVehicle and the current look at the moment a flag is consumed; the request
// itself carries neither.
void MainMenuManager::consumeRewardResults() {
  Prefs p = prefs();
  FlagChannel::consume(p, keys::rewardAdWacthedForCarBuy, [this] { BuyCarAfterVideoAd(); });
  FlagChannel::consume(p, keys::skinBuy, [this] { BuyColor_ViaRewardAd(); });
  FlagChannel::consume(p, keys::windowColorBuy, [this] { BuyWindowColor_ViaRewardAd(); });
}

void MainMenuManager::applyQualityLevel() {
  const int memory = DeviceInfo(world()).memoryMB();
  // Both bounds are exclusive: 4096 MB gives level 4, exactly 3072 gives 2, and exactly 1024 gives
  // 0.
  world().setQualityLevel(memory > 3072 ? 4 : (memory > 1024 ? 2 : 0));
}

// runStartup hides heli, and it comes back only here, once the loading picture has gone.
engine::Routine MainMenuManager::showLoadingScene() {
  SceneObjects::show(LoadingPanel, true);
  co_await engine::seconds(TimetoWait);
  SceneObjects::show(LoadingPanel, false);
  SceneObjects::show(heli, true);
}

void MainMenuManager::findAdControllers() { Banners::find(world(), AdCallerScriptComboObj, rectangleBannerAd_aa); }

void MainMenuManager::hideBanners() { Banners::showBoth(AdCallerScriptComboObj, rectangleBannerAd_aa, false); }

engine::Routine MainMenuManager::bannerHide() {
  co_await engine::seconds(kBannerFirstHide);
  hideBanners();
}

// Hiding is repeated so that a banner which appears later goes away within about 2 s. Only
// stopping the routine from outside ends the loop.
engine::Routine MainMenuManager::bannersHideRepeat() {
  for (;;) {
    co_await engine::seconds(kBannerHideInterval);
    hideBanners();
  }
}

// --- Settings ---------------------------------------------------------------------

void MainMenuManager::SetValues() {
  Prefs p = prefs();
  // Has to come before the reads below, so that they see whatever a first run writes.
  FirstRun::runIfNeeded(p, vehicleCount());
  applyControlsImages(p.get(keys::controls));

  const int selected = p.get(keys::selectedVehicle);
  // An index outside the garage is replaced in memory only; the stored choice stays as it is until
  // SelectCar writes a new one.
  if (selected >= 0 && selected < vehicleCount()) {
    currentVehicle = selected;
  } else {
    spdlog::warn("MainMenuManager: stored vehicle {} is not in the garage; showing vehicle 0", selected);
    currentVehicle = 0;
  }

  // A stored value other than 0 or 1 matches neither test and leaves the sound as the scene set it
  // up.
  const int sound = p.get(keys::soundControl);
  if (sound == 1) applySound(true);
  if (sound == 0) applySound(false);
}

// Exactly one of the three pictures is shown as selected, whatever number comes in: a stored 7
// counts as buttons, the same as 0.
void MainMenuManager::applyControlsImages(int controls) {
  const bool steering = controls == kControlsSteering;
  const bool tilt = controls == kControlsTilt;
  const bool buttons = !steering && !tilt;
  SceneObjects::setSprite(ButtonsControlIMG, buttons ? ButtonsSelected : ButtonsUnselected);
  SceneObjects::setSprite(SteeringControlsIMG, steering ? SteeringSelected : SteeringUnselected);
  SceneObjects::setSprite(TiltControlsIMG, tilt ? TiltSelected : TiltUnselected);
}

void MainMenuManager::SetButtonControls() {
  prefs().set(keys::controls, 0);
  applyControlsImages(0);
}

void MainMenuManager::SetSteeringControls() {
  prefs().set(keys::controls, kControlsSteering);
  applyControlsImages(kControlsSteering);
}

void MainMenuManager::SettiltControls() {
  prefs().set(keys::controls, kControlsTilt);
  applyControlsImages(kControlsTilt);
}

// Mutes by setting the volume of the menu's three sources and leaves the mixer alone. CheckSound
// remembers the state applied, and ControlSound flips that instead of reading the store.
void MainMenuManager::applySound(bool on) {
  SceneObjects::setSprite(soundIMG, on ? SoundOn : SoundOff);
  SceneObjects::setVolume(BackGroundMusic, on ? kMusicVolume : 0.0f);
  SceneObjects::setVolume(ButtonClickSound, on ? 1.0f : 0.0f);
  SceneObjects::setVolume(ButtonBackSound, on ? 1.0f : 0.0f);
  CheckSound = on;
}

void MainMenuManager::ControlSound() {
  const bool turnOn = !CheckSound;
  applySound(turnOn);
  prefs().set(keys::soundControl, turnOn ? 1 : 0);
}

// --- Panels and small menu operations -----------------------------------------------

void MainMenuManager::UpdatePoints() {
  SceneObjects::setText(TotalCoins, std::to_string(prefs().get(keys::totalPoints)));
}

void MainMenuManager::ActivatePanel(engine::GameObject* Panel) {
  if (Panel) Panel->setActive(true);
}

void MainMenuManager::DeactivatePanel(engine::GameObject* Panel) {
  if (Panel) Panel->setActive(false);
}

void MainMenuManager::EnableCameraScript() {
  if (auto* cam = CameraScript.get()) cam->EnableTouch = true;
}

void MainMenuManager::DisableCameraScript() {
  if (auto* cam = CameraScript.get()) cam->EnableTouch = false;
}

void MainMenuManager::PlayBtn_clickOn() { CustomAnalytics::eventMessage(world(), "playBtn_click"); }

void MainMenuManager::PlayButtonClicked() {
  SceneObjects::show(LoadingPanel, true);
  // The picture is only a timed notice: nothing is loaded here, and it goes again after 3 s.
  invoke("HideLoadingPanel", kNoticeSeconds, [this] { HideLoadingPanel(); });
}

void MainMenuManager::HideLoadingPanel() { SceneObjects::show(LoadingPanel, false); }

void MainMenuManager::rewardADShow() {
  // The occasion is marked before the request, because the ad controller reads these flags to
  // decide what the reward is for.
  RewardOccasion::forMainMenuPoints();
  if (DeviceInfo(world()).memoryMB() >= rewardVideoMinMemory) requestRewardedVideo();
}

void MainMenuManager::get200Coins() { rewardADShow(); }

// Only leaves a request in the store and returns at once. Whether a video is shown is not known
// here; garage rewards come back later through consumeRewardResults.
void MainMenuManager::requestRewardedVideo() {
  Prefs p = prefs();
  FlagChannel::request(p, keys::rewardAdCallDB);
}

void MainMenuManager::MultiplayerMode() {
  // Offline, the method returns before touching the panels, so mode selection stays open under the
  // notice.
  if (!DeviceInfo(world()).networkReachable()) {
    SceneObjects::show(CheckYourInternet, true);
    invoke("HideInternetConnection", kNoticeSeconds, [this] { HideInternetConnection(); });
    return;
  }
  SceneObjects::show(modeSelection, false);
  SceneObjects::show(MultiplayerPanel, true);
  connectLobby();
}

// Finds the operation by its registered name, so the menu can start the lobby without knowing its
// class. The first component that offers ConnectToServer is used.
void MainMenuManager::connectLobby() {
  engine::GameObject* lobby = multiplayerMenu.get();
  if (lobby) {
    const engine::TypeRegistry& registry = world().registry();
    for (auto& c : lobby->components()) {
      const engine::TypeInfo* info = registry.find(c->typeName());
      // A component whose type is not registered has no info and is passed over, just like one
      // without the operation.
      if (!info || !info->operations.count("ConnectToServer")) continue;
      const std::string err = engine::invokeOperation(registry, *c, "ConnectToServer", engine::OpArg{});
      if (!err.empty()) spdlog::error("MainMenuManager: ConnectToServer: {}", err);
      // Returns even when the call failed, since that error is already logged; the warning below
      // is meant for a scene where no component offers the operation.
      return;
    }
  }
  spdlog::warn("MainMenuManager: no multiplayer lobby in this scene; ConnectToServer skipped");
}

void MainMenuManager::HideInternetConnection() { SceneObjects::show(CheckYourInternet, false); }

void MainMenuManager::HidingMultiplayer() {
  SceneObjects::show(MultiplayerPanel, false);
  SceneObjects::show(modeSelection, true);
}

void MainMenuManager::ExitBtnClick(engine::GameObject* MainMenu) {
  SceneObjects::show(ExitPanel, true);
  if (MainMenu) MainMenu->setActive(false);
}

void MainMenuManager::ExitNoClick(engine::GameObject* MainMenu) {
  SceneObjects::show(ExitPanel, false);
  if (MainMenu) MainMenu->setActive(true);
  // The back key opens this dialogue over the garage too: back from it, a previewed paint or
  // window colour gives way to the owned one, as the garage's own way out does.
  checkvehicleBody();
}

void MainMenuManager::ExitYesClick() {
  spdlog::info("MainMenuManager: quitting");
  world().requestQuit(0);
}

void MainMenuManager::EventMessage(const std::string& message) { CustomAnalytics::eventMessage(world(), message); }

// --- Garage: browsing and buying -------------------------------------------------------

int MainMenuManager::vehicleCount() const {
  return PlayerVehicles.empty() ? FirstRun::defaultVehicleCount : static_cast<int>(PlayerVehicles.size());
}

// Vehicles below firstBoughtVehicle are free and need no key in the store; from there on, a
// non-zero key means owned.
bool MainMenuManager::vehicleAvailable(int vehicle) const {
  return vehicle < firstBoughtVehicle || prefs().get(keys::car(vehicle)) != 0;
}

// -1 marks a vehicle without a price entry, which BuyVehicle refuses to sell. A listed price of 0
// is a valid price.
int MainMenuManager::priceOf(int vehicle) const {
  if (vehicle < 0 || vehicle >= static_cast<int>(CarUnlockingPoints.size())) return -1;
  return CarUnlockingPoints[vehicle];
}

// Skips the free vehicles between the first and the last of them. If firstBoughtVehicle were 3,
// next would lead from 0 or 1 straight to 3. At the end of the list it stops instead of wrapping
// round.
void MainMenuManager::NextCar() {
  if (currentVehicle >= vehicleCount() - 1) return;
  const int next = currentVehicle < firstBoughtVehicle - 1 ? firstBoughtVehicle : currentVehicle + 1;
  if (next >= vehicleCount()) return;
  showVehicle(next);
}

// Mirrors the skip in NextCar: with firstBoughtVehicle at 3, previous leads from 2 or 3 back to 0,
// and from 4 to 3.
void MainMenuManager::PreviousCar() {
  if (currentVehicle <= 0) return;
  const int previous = currentVehicle >= 2 && currentVehicle <= firstBoughtVehicle ? 0 : currentVehicle - 1;
  showVehicle(previous);
}

// currentVehicle is set first because both the showcase and the buttons are built from it. The two
// colour panels are closed, since they were opened for the vehicle just left.
void MainMenuManager::showVehicle(int vehicle) {
  currentVehicle = vehicle;
  placeShowcase();
  CheckVehicle();
  SceneObjects::show(ColorWindowPanel, false);
  SceneObjects::show(PaintPanel, false);
}

void MainMenuManager::hideCustomisationPanels() {
  for (auto* panel :
       {&ColorSelectionPanel, &TextureSelectionPanel, &CustomizationPanel, &SkinPanel, &ColorWindowPanel, &PaintPanel})
    SceneObjects::show(*panel, false);
}

// Decides between playing and buying. A vehicle that is not owned also loses its customisation
// panels, so it cannot be painted before it is bought.
void MainMenuManager::CheckVehicle() {
  CheckWindowColor();
  if (vehicleAvailable(currentVehicle)) {
    SceneObjects::show(PlayBTN, true);
    SceneObjects::show(BuyBTN, false);
    SceneObjects::show(VideoBtn, false);
    return;
  }
  SceneObjects::show(PlayBTN, false);
  SceneObjects::show(BuyBTN, true);
  SceneObjects::show(VideoBtn, true);
  // A missing price (-1) is displayed as 0, although BuyVehicle will not sell such a vehicle.
  SceneObjects::setText(vehiclePrice, std::to_string(std::max(0, priceOf(currentVehicle))));
  hideCustomisationPanels();
}

void MainMenuManager::SelectCar() {
  prefs().set(keys::selectedVehicle, currentVehicle);
  CustomAnalytics::eventMessage(world(), "selectBtn_click");
}

void MainMenuManager::showPurchaseInfo(const std::string& message) {
  SceneObjects::setText(VehiclePurchasingInfoText, message);
}

// Having exactly the price is enough: 3000 points buy a vehicle costing 3000 and leave 0, while
// 2999 open the insufficient points panel and change nothing in the store.
void MainMenuManager::BuyVehicle() {
  Prefs p = prefs();
  const int price = priceOf(currentVehicle);
  if (price < 0) {
    spdlog::error("MainMenuManager: vehicle {} has no price in CarUnlockingPoints; not for sale", currentVehicle);
    return;
  }
  const int points = p.get(keys::totalPoints);
  if (points < price) {
    SceneObjects::show(BuyBTN, false);
    SceneObjects::show(VideoBtn, false);
    SceneObjects::show(insufficeintCoinsPanel, true);
    showPurchaseInfo("Insufficient Points..!!");
    UpdatePoints();
    return;
  }
  p.set(keys::car(currentVehicle), 1);
  p.set(keys::totalPoints, points - price);
  SceneObjects::show(BuyBTN, false);
  SceneObjects::show(VideoBtn, false);
  SceneObjects::show(PlayBTN, true);
  UpdatePoints();
  // Runs after the ownership key is written, so it finds the vehicle available and settles the
  // buttons accordingly.
  CheckVehicle();
  showPurchaseInfo("Car Purchased..!!");
}

void MainMenuManager::Car_Buy_Video_Ad() {
  RewardOccasion::forCarBuy();
  requestRewardedVideo();
}

// Grants the vehicle without touching the points; CheckVehicle then reads the key just written.
void MainMenuManager::BuyCarAfterVideoAd() {
  prefs().set(keys::car(currentVehicle), 1);
  SceneObjects::show(BuyBTN, false);
  SceneObjects::show(VideoBtn, false);
  SceneObjects::show(PlayBTN, true);
  CheckVehicle();
}

// --- Garage: showcase and shared materials ------------------------------------------------

std::string MainMenuManager::bodyMaterialName(int vehicle) const {
  // An empty or absent entry falls back to a name built from the index: vehicle 2 gives
  // "Vehicle2Body".
  if (vehicle >= 0 && vehicle < static_cast<int>(CarsMAterial.size()) && !CarsMAterial[vehicle].empty())
    return CarsMAterial[vehicle];
  return "Vehicle" + std::to_string(vehicle) + "Body";
}

std::string MainMenuManager::windowMaterialName(int vehicle) const {
  if (vehicle >= 0 && vehicle < static_cast<int>(WindowCarsMAterial.size()) && !WindowCarsMAterial[vehicle].empty())
    return WindowCarsMAterial[vehicle];
  return "Vehicle" + std::to_string(vehicle) + "Window";
}

// The old showcase goes first, so that two vehicles never stand on the spot. A missing list entry,
// an unknown template and a failed instantiation all end at the placeholder. Without a spawn
// object the vehicle stands unrotated at the origin.
void MainMenuManager::placeShowcase() {
  if (auto* old = Player.get()) world().destroy(old);
  Player.reset();
  const int v = currentVehicle;
  const std::string name = v >= 0 && v < static_cast<int>(PlayerVehicles.size()) ? PlayerVehicles[v] : "";
  const engine::GameObject* spawn = SpawnObject.get();
  const glm::vec3 pos = spawn ? spawn->transform().position() : glm::vec3(0.0f);
  const glm::quat rot = spawn ? spawn->transform().rotation() : glm::quat(1, 0, 0, 0);
  if (!name.empty() && world().loader().templateExists(name)) {
    if (engine::GameObject* obj = world().instantiate(name, pos, rot)) {
      Player = obj->ref();
      return;
    }
  }
  spdlog::warn("MainMenuManager: vehicle template \"{}\" is missing; the showroom shows a placeholder for vehicle {}",
               name, v);
  placePlaceholder(v);
  if (auto* obj = Player.get()) obj->transform().setPositionAndRotation(pos, rot);
}

// Builds a box body with a smaller cabin from the vehicle's own shared materials, so paints and
// window colours can be previewed even without a model. It sets Player, which the caller then
// moves into place.
void MainMenuManager::placePlaceholder(int vehicle) {
  engine::GameObject& body = world().createObject("ShowcaseVehicle" + std::to_string(vehicle));
  auto& bodyMesh = body.addComponent<engine::MeshRenderer>();
  bodyMesh.shape = engine::MeshShape::Box;
  bodyMesh.setSharedMaterial(bodyMaterialName(vehicle));
  body.transform().setLocalScale(glm::vec3(2.0f, 0.8f, 4.2f));
  auto cabin = std::make_unique<engine::GameObject>(world(), "Windows");
  cabin->transform().setLocalPosition(glm::vec3(0.0f, 0.85f, -0.1f));
  // The cabin is a child of the scaled body, so these are fractions of it: a width of 0.85 comes
  // to 0.85 × 2.0 = 1.7.
  cabin->transform().setLocalScale(glm::vec3(0.85f, 0.9f, 0.5f));
  auto& glass = cabin->addComponent<engine::MeshRenderer>();
  glass.setSharedMaterial(windowMaterialName(vehicle));
  world().adopt(std::move(cabin), &body);
  Player = body.ref();
}

bool MainMenuManager::validPaint(int paint) const {
  return paint >= 0 && paint < static_cast<int>(vehiclebodyTexture.size());
}

bool MainMenuManager::validWindowColor(int color) const {
  return color >= 0 && color < static_cast<int>(WindowColors.size());
}

// Changes the shared material, so everything drawn with it changes at once. An index outside the
// paint list, or a run without a material library, leaves the look as it is.
void MainMenuManager::paintBody(int vehicle, int paint) {
  auto* lib = world().service<engine::MaterialLibrary>();
  if (!lib || !validPaint(paint)) return;
  engine::Material& m = *lib->get(bodyMaterialName(vehicle));
  const BodyTexture& look = vehiclebodyTexture[paint];
  if (!look.bodytexture.empty()) {
    m.texture = look.bodytexture;
    // White keeps the previous plain colour from tinting the texture; in the other branch the
    // texture is cleared so that it does not cover the colour.
    m.color = glm::vec4(1.0f);
  } else {
    m.texture.clear();
    m.color = look.bodyclor;
  }
}

void MainMenuManager::tintWindows(int vehicle, int color) {
  auto* lib = world().service<engine::MaterialLibrary>();
  if (!lib || !validWindowColor(color)) return;
  lib->get(windowMaterialName(vehicle))->color = WindowColors[color];
}

// Goes through the whole garage, not just the vehicle on show, because a preview may have been
// left on several of them.
void MainMenuManager::applyStoredLooks() {
  Prefs p = prefs();
  for (int v = 0; v < vehicleCount(); ++v) {
    paintBody(v, p.get(keys::vehicleBodyColor(v)));
    tintWindows(v, p.get(keys::vehicleWindowColor(v)));
  }
}

// --- Garage: body paint -----------------------------------------------------------------

void MainMenuManager::ChangeColor(int colorIndex) { showLook(bodyPaintLook, colorIndex); }

// Picking an owned paint also stores it as the applied one; a paint not owned stays a preview and
// brings up the buying buttons.
void MainMenuManager::CheckColor() {
  const bool owned = applyIfOwned(bodyPaintLook);
  SceneObjects::show(ColorBuyBtn, !owned);
  SceneObjects::show(TextureBuyBtn, !owned);
  SceneObjects::show(Reward_BuyColorBtn, !owned);
}

void MainMenuManager::BuyColor() {
  if (buyLook(bodyPaintLook)) return;
  // The order counts: CheckColor shows TextureBuyBtn for a paint not owned, so the hiding has to
  // follow it.
  CheckColor();
  SceneObjects::show(TextureBuyBtn, false);
  SceneObjects::show(WindowBuyBtn, false);
}

void MainMenuManager::RewardAD_For_BuyColor() { requestLookVideo(bodyPaintLook); }

void MainMenuManager::BuyColor_ViaRewardAd() { ownLook(bodyPaintLook); }

// --- Garage: window colour ------------------------------------------------------------------

void MainMenuManager::WindowChangeColor(int windowcolorIndex) { showLook(windowColorLook, windowcolorIndex); }

void MainMenuManager::CheckWindowColor() {
  const bool owned = applyIfOwned(windowColorLook);
  SceneObjects::show(WindowBuyBtn, !owned);
  SceneObjects::show(Reward_BuyWindowColorBtn, !owned);
  if (!owned) SceneObjects::setText(WindowPrice, std::to_string(paintPrice));
}

void MainMenuManager::BuyWindow() {
  if (!buyLook(windowColorLook)) SceneObjects::show(WindowBuyBtn, false);
}

void MainMenuManager::RewardAD_For_BuyWindowColor() { requestLookVideo(windowColorLook); }

void MainMenuManager::BuyWindowColor_ViaRewardAd() { ownLook(windowColorLook); }

// --- Garage: the showing and buying a body paint and a window colour share --------------

const MainMenuManager::GarageLook MainMenuManager::bodyPaintLook{
    .what = "body paint",
    .valid = &MainMenuManager::validPaint,
    .apply = &MainMenuManager::paintBody,
    .appliedKey = keys::vehicleBodyColor,
    .ownedKey = keys::vehicleBodyColorOwned,
    .current = &MainMenuManager::currentcolor,
    .check = &MainMenuManager::CheckColor,
    .markOccasion = RewardOccasion::forSkinColor,
    .purchasedMessage = "Color Purchased...!",
};

// The member pointers let the shared functions below serve either kind of look. The entries of one
// record belong together: mixing a key or index of one kind with the check of the other would
// store a purchase in the wrong place.
const MainMenuManager::GarageLook MainMenuManager::windowColorLook{
    .what = "window colour",
    .valid = &MainMenuManager::validWindowColor,
    .apply = &MainMenuManager::tintWindows,
    .appliedKey = keys::vehicleWindowColor,
    .ownedKey = keys::vehicleWindowColorOwned,
    .current = &MainMenuManager::currentwindowcolor,
    .check = &MainMenuManager::CheckWindowColor,
    .markOccasion = RewardOccasion::forWindowColor,
    .purchasedMessage = "Texture Purchased...!",
};

// Previews a look on the current vehicle whether or not it is owned; the check that follows
// decides between storing it and offering it for sale.
void MainMenuManager::showLook(const GarageLook& look, int index) {
  if (!(this->*look.valid)(index)) {
    spdlog::warn("MainMenuManager: no {} {}", look.what, index);
    return;
  }
  (this->*look.apply)(currentVehicle, index);
  // Must come before the check, which looks up ownership by this index.
  this->*look.current = index;
  (this->*look.check)();
}

// Ownership is kept per vehicle and per look, so a paint bought for one vehicle is still for sale
// on the next. Only an owned look is written as applied.
bool MainMenuManager::applyIfOwned(const GarageLook& look) {
  Prefs p = prefs();
  const int index = this->*look.current;
  const bool owned = p.get(look.ownedKey(currentVehicle, index)) != 0;
  if (owned) p.set(look.appliedKey(currentVehicle), index);
  return owned;
}

// Answers false, with nothing stored, when the points fall short; the callers then tidy their own
// buttons. On success the look is granted before the check runs, so the check finds it owned and
// hides the buying buttons.
bool MainMenuManager::buyLook(const GarageLook& look) {
  Prefs p = prefs();
  const int points = p.get(keys::totalPoints);
  if (points < paintPrice) {
    SceneObjects::show(insufficeintCoinsPanel, true);
    UpdatePoints();
    return false;
  }
  grantLook(look);
  p.set(keys::totalPoints, points - paintPrice);
  UpdatePoints();
  (this->*look.check)();
  showPurchaseInfo(look.purchasedMessage);
  return true;
}

// The rewarded-video counterpart of buyLook: the same grant and check, with no points taken.
void MainMenuManager::ownLook(const GarageLook& look) {
  grantLook(look);
  (this->*look.check)();
}

// Writes both keys, so the look is owned and also worn; applyStoredLooks reads only the applied
// one.
void MainMenuManager::grantLook(const GarageLook& look) {
  Prefs p = prefs();
  const int index = this->*look.current;
  p.set(look.ownedKey(currentVehicle, index), 1);
  p.set(look.appliedKey(currentVehicle), index);
}

void MainMenuManager::requestLookVideo(const GarageLook& look) {
  look.markOccasion();
  if (DeviceInfo(world()).memoryMB() > rewardVideoMinMemory) requestRewardedVideo();
}

// Goes through the ordinary showing path instead of painting directly, so the current indexes and
// the buying buttons return to the stored looks along with the materials.
void MainMenuManager::checkvehicleBody() {
  Prefs p = prefs();
  ChangeColor(p.get(keys::vehicleBodyColor(currentVehicle)));
  WindowChangeColor(p.get(keys::vehicleWindowColor(currentVehicle)));
}

// --- Level selection ------------------------------------------------------------------------

void MainMenuManager::CheckLockLevels() {
  Prefs p = prefs();
  openLevelButtons(LevelBTNs, Locks, p.get(keys::unlockedLevels), currentLevel, true);
  openLevelButtons(RaceLevelBTNs, RaceLocks, p.get(keys::unlockedRaceLevels), currentLevel, true);
  // Derby is the one mode whose newest level does not pulse.
  openLevelButtons(DerbyLevelBTNs, DerbyLocks, p.get(keys::unlockedDerbyLevels), currentLevel, false);
  openLevelButtons(HurdelLevels, HurdelLocks, p.get(keys::unlockedHudelLevels), currentLevel, true);
  // Bike modes have locks but no button list here. Progress 2 opens locks 1 and 2, and the limit
  // keeps larger progress inside the list.
  const int bike = std::min<int>(p.get(keys::unlockedBikeModes), static_cast<int>(BikeLocks.size()) - 1);
  for (int j = 1; j <= bike; ++j)
    if (auto* lock = at(BikeLocks, j)) lock->setActive(false);
}

void MainMenuManager::Setvalues(int LevelNo) { prefs().set(keys::currentLevel, LevelNo); }

void MainMenuManager::startModeLoad(engine::Routine routine, const std::string& name) {
  startRoutine(std::move(routine), name);
}

// The scene name is taken by value so that it lives in the coroutine's own frame; a reference to
// the caller's temporary would dangle after the first wait.
engine::Routine MainMenuManager::loadBehindPicture(std::string scene) {
  SceneObjects::show(LoadingPanel, true);
  co_await engine::seconds(loadingPictureSeconds);
  // A refused load goes straight to the error below, while an accepted one gets a few frames to
  // replace the menu before it counts as failed.
  if (world().loadScene(scene, engine::LoadMode::Single, true)) {
    // A file that is there but does not build fails when the load is applied, at the end of
    // the next frame; the menu (and this routine with it) is gone by then unless it failed.
    for (int frame = 0; frame < 3; ++frame) co_await engine::nextFrame();
  }
  // The menu stays usable: the picture and the free-ride question go and the player can
  // choose again.
  spdlog::error("MainMenuManager: the mode scene \"{}\" is not available; staying in the menu", scene);
  SceneObjects::show(LoadingPanel, false);
  SceneObjects::show(SelectfromStart, false);
}

engine::Routine MainMenuManager::StartScene() { return loadBehindPicture("Game"); }
engine::Routine MainMenuManager::startHurdleScene() { return loadBehindPicture("HurdelMode"); }
engine::Routine MainMenuManager::StartRacingScene() { return loadBehindPicture("SecondMode"); }
engine::Routine MainMenuManager::StartDerbyScene() { return loadBehindPicture("DerbyMode"); }
engine::Routine MainMenuManager::BikeScene() { return loadBehindPicture("BikeMode"); }

// The city key is read when the routine is created, not after the picture's wait, so callers have
// to store their choice before calling this.
engine::Routine MainMenuManager::StartBikeFreeMode() {
  return loadBehindPicture(prefs().get(keys::moveToCity) != 0 ? "Scene Day Bike" : "BikeFreeMode");
}

void MainMenuManager::LoadScene() {
  world().time().timeScale = 1.0;
  prefs().set(keys::mode, 0);
  startModeLoad(StartScene(), "StartScene");
}

void MainMenuManager::LoadHurdleScene() {
  prefs().set(keys::mode, 1);
  startModeLoad(startHurdleScene(), "startHurdleScene");
}

void MainMenuManager::LoadRacingScene() { startModeLoad(StartRacingScene(), "StartRacingScene"); }
void MainMenuManager::LoadDerbygScene() { startModeLoad(StartDerbyScene(), "StartDerbyScene"); }
void MainMenuManager::LoadBikeScene() { startModeLoad(BikeScene(), "BikeScene"); }

// A stored 1 brings up the question whether to start over and loads nothing yet; the two answers
// below do the loading.
void MainMenuManager::LoadBikeFreeModeScene() {
  if (prefs().get(keys::moveToCity) == 1) {
    SceneObjects::show(SelectfromStart, true);
    return;
  }
  startModeLoad(StartBikeFreeMode(), "StartBikeFreeMode");
}

// Storing 0 makes StartBikeFreeMode pick "BikeFreeMode"; the other answer stores 1 and leads to
// "Scene Day Bike".
void MainMenuManager::YesPlayFromStart() {
  prefs().set(keys::moveToCity, 0);
  startModeLoad(StartBikeFreeMode(), "StartBikeFreeMode");
}

void MainMenuManager::NoPlayFromStart() {
  prefs().set(keys::moveToCity, 1);
  startModeLoad(StartBikeFreeMode(), "StartBikeFreeMode");
}

// --- Links -----------------------------------------------------------------------------------

void MainMenuManager::privacypolicylink() {
  // The picture goes up first, the link opens 0.2 s later, and the picture is taken down 3 s after
  // the click, whether or not the page opened.
  SceneObjects::show(LoadingPanel, true);
  invoke("OpenURL", kPolicyLinkDelay, [this] { OpenURL(); });
  invoke("HidingLoadingPanelButton", kNoticeSeconds, [this] { HidingLoadingPanelButton(); });
}

void MainMenuManager::OpenURL() { AppLinks::open(world(), AppLinks::privacyPolicy); }
void MainMenuManager::HidingLoadingPanelButton() { SceneObjects::show(LoadingPanel, false); }
void MainMenuManager::FBBTN() { AppLinks::open(world(), AppLinks::socialPage); }
void MainMenuManager::MoreGames() { AppLinks::open(world(), AppLinks::moreGames); }
void MainMenuManager::PromoGame1() { AppLinks::open(world(), AppLinks::promoted(1)); }
void MainMenuManager::PromoGame2() { AppLinks::open(world(), AppLinks::promoted(2)); }
void MainMenuManager::PromoGame3() { AppLinks::open(world(), AppLinks::promoted(3)); }

}  // namespace game

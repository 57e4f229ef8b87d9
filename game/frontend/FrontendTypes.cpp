// Type registration of the front end: fields for the scene files, operations for buttons.
#include "game/frontend/FrontendTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/AnalyticsInitial.h"
#include "game/frontend/ControllingCrossPromotionIcon.h"
#include "game/frontend/GAMES_LINKS.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/ModesLocksHandler.h"
#include "game/frontend/PlayservicesChecker.h"
#include "game/frontend/PrivacyPolicy.h"
#include "game/frontend/RotateCamera.h"
#include "game/frontend/SplashScript.h"
#include "game/frontend/TutorialHandler.h"

namespace game {

namespace {

// Tells the engine's type registry which members of the front-end components can be reached by
// name. registerFrontendTypes() adds the classes under string names, then chains field() for data
// and op() for methods. The members of MainMenuManager are spread over three helpers that extend
// one and the same builder. Each entry pairs a string with a member pointer: the compiler checks
// the pointer, but nothing here checks the string against the scene files that use it.
void registerMenuPart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  // The strings repeat the members' spelling exactly, odd forms such as HighlitedImg included.
  // Correcting only the string cuts off scene files that use the old name; renaming only the
  // member needs just the pointer changed here.
  t.field("MainMenuPanel", &M::MainMenuPanel)
      .field("modeSelection", &M::modeSelection)
      .field("mainMenu2", &M::mainMenu2)
      .field("MultiplayerPanel", &M::MultiplayerPanel)
      .field("ExitPanel", &M::ExitPanel)
      .field("LoadingPanel", &M::LoadingPanel)
      .field("CheckYourInternet", &M::CheckYourInternet)
      .field("heli", &M::heli)
      .field("HighlitedImg", &M::HighlitedImg)
      .field("HighlitedImg2", &M::HighlitedImg2)
      .field("eraseAllSettings", &M::eraseAllSettings)
      .field("CameraScript", &M::CameraScript)
      .field("ButtonsControlIMG", &M::ButtonsControlIMG)
      .field("SteeringControlsIMG", &M::SteeringControlsIMG)
      .field("TiltControlsIMG", &M::TiltControlsIMG)
      .field("ButtonsSelected", &M::ButtonsSelected)
      .field("ButtonsUnselected", &M::ButtonsUnselected)
      .field("SteeringSelected", &M::SteeringSelected)
      .field("SteeringUnselected", &M::SteeringUnselected)
      .field("TiltSelected", &M::TiltSelected)
      .field("TiltUnselected", &M::TiltUnselected)
      .field("soundIMG", &M::soundIMG)
      .field("SoundOn", &M::SoundOn)
      .field("SoundOff", &M::SoundOff)
      .field("CheckSound", &M::CheckSound)
      .field("BackGroundMusic", &M::BackGroundMusic)
      .field("ButtonClickSound", &M::ButtonClickSound)
      .field("ButtonBackSound", &M::ButtonBackSound)
      .field("TotalCoins", &M::TotalCoins)
      .field("TimetoWait", &M::TimetoWait)
      .field("RewardAd_MainMenu_Btn", &M::RewardAd_MainMenu_Btn)
      .field("multiplayerMenu", &M::multiplayerMenu);
  // Methods are passed as pointers, not called, so these lines run no menu action. A second
  // overload of a registered method can make its &M:: pointer ambiguous, so a variant is better
  // given its own name. SetValues at the end of this chain differs only in case from Setvalues in
  // registerLevelPart(); they are two separate methods and must not be swapped or merged.
  t.op("UpdatePoints", &M::UpdatePoints)
      .op("ActivatePanel", &M::ActivatePanel)
      .op("DeactivatePanel", &M::DeactivatePanel)
      .op("EnableCameraScript", &M::EnableCameraScript)
      .op("DisableCameraScript", &M::DisableCameraScript)
      .op("SetButtonControls", &M::SetButtonControls)
      .op("SetSteeringControls", &M::SetSteeringControls)
      .op("SettiltControls", &M::SettiltControls)
      .op("ControlSound", &M::ControlSound)
      .op("PlayBtn_clickOn", &M::PlayBtn_clickOn)
      .op("PlayButtonClicked", &M::PlayButtonClicked)
      .op("HideLoadingPanel", &M::HideLoadingPanel)
      .op("rewardADShow", &M::rewardADShow)
      .op("get200Coins", &M::get200Coins)
      .op("MultiplayerMode", &M::MultiplayerMode)
      .op("HideInternetConnection", &M::HideInternetConnection)
      .op("HidingMultiplayer", &M::HidingMultiplayer)
      .op("ExitBtnClick", &M::ExitBtnClick)
      .op("ExitNoClick", &M::ExitNoClick)
      .op("ExitYesClick", &M::ExitYesClick)
      .op("EventMessage", &M::EventMessage)
      .op("SetValues", &M::SetValues);
}

// Continues the type begun in registerFrontendTypes(): the builder comes in by reference, so these
// entries join those of the other two helpers. No name occurs in more than one helper, and a new
// one has to be checked against all three lists.
void registerGaragePart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  // The reward flags that MainMenuManager shares with RewardOccasion are not listed: they are
  // static and outlive a scene, so they are not part of one scene's data.
  t.field("PlayerVehicles", &M::PlayerVehicles)
      .field("SpawnObject", &M::SpawnObject)
      .field("currentVehicle", &M::currentVehicle)
      .field("CarUnlockingPoints", &M::CarUnlockingPoints)
      .field("currentcolor", &M::currentcolor)
      .field("currentwindowcolor", &M::currentwindowcolor)
      .field("vehiclebodyTexture", &M::vehiclebodyTexture)
      .field("CarsMAterial", &M::CarsMAterial)
      .field("WindowCarsMAterial", &M::WindowCarsMAterial)
      .field("WindowColors", &M::WindowColors)
      .field("PlayBTN", &M::PlayBTN)
      .field("BuyBTN", &M::BuyBTN)
      .field("VideoBtn", &M::VideoBtn)
      .field("vehiclePrice", &M::vehiclePrice)
      .field("VehiclePurchasingInfoText", &M::VehiclePurchasingInfoText)
      .field("ColorBuyBtn", &M::ColorBuyBtn)
      .field("TextureBuyBtn", &M::TextureBuyBtn)
      .field("Reward_BuyColorBtn", &M::Reward_BuyColorBtn)
      .field("WindowBuyBtn", &M::WindowBuyBtn)
      .field("Reward_BuyWindowColorBtn", &M::Reward_BuyWindowColorBtn)
      .field("WindowPrice", &M::WindowPrice)
      .field("insufficeintCoinsPanel", &M::insufficeintCoinsPanel)
      .field("ColorSelectionPanel", &M::ColorSelectionPanel)
      .field("TextureSelectionPanel", &M::TextureSelectionPanel)
      .field("CustomizationPanel", &M::CustomizationPanel)
      .field("SkinPanel", &M::SkinPanel)
      .field("ColorWindowPanel", &M::ColorWindowPanel)
      .field("PaintPanel", &M::PaintPanel);
  // A method written for a garage button also needs an entry here before a scene file can refer to
  // it by name.
  t.op("NextCar", &M::NextCar)
      .op("PreviousCar", &M::PreviousCar)
      .op("CheckVehicle", &M::CheckVehicle)
      .op("SelectCar", &M::SelectCar)
      .op("BuyVehicle", &M::BuyVehicle)
      .op("Car_Buy_Video_Ad", &M::Car_Buy_Video_Ad)
      .op("BuyCarAfterVideoAd", &M::BuyCarAfterVideoAd)
      .op("ChangeColor", &M::ChangeColor)
      .op("CheckColor", &M::CheckColor)
      .op("BuyColor", &M::BuyColor)
      .op("RewardAD_For_BuyColor", &M::RewardAD_For_BuyColor)
      .op("BuyColor_ViaRewardAd", &M::BuyColor_ViaRewardAd)
      .op("WindowChangeColor", &M::WindowChangeColor)
      .op("CheckWindowColor", &M::CheckWindowColor)
      .op("BuyWindow", &M::BuyWindow)
      .op("RewardAD_For_BuyWindowColor", &M::RewardAD_For_BuyWindowColor)
      .op("BuyWindowColor_ViaRewardAd", &M::BuyWindowColor_ViaRewardAd)
      .op("checkvehicleBody", &M::checkvehicleBody);
}

// This is a free function, so it can name only members that are accessible from outside the class;
// making a registered member private stops the build here unless the helper is made a friend.
void registerLevelPart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  // The first four lists each have a lock list beside them, HurdelLevels with HurdelLocks for
  // instance. BikeLocks stands alone, so code that handles the lists in pairs cannot count on a
  // partner for it.
  t.field("LevelBTNs", &M::LevelBTNs)
      .field("Locks", &M::Locks)
      .field("RaceLevelBTNs", &M::RaceLevelBTNs)
      .field("RaceLocks", &M::RaceLocks)
      .field("DerbyLevelBTNs", &M::DerbyLevelBTNs)
      .field("DerbyLocks", &M::DerbyLocks)
      .field("HurdelLevels", &M::HurdelLevels)
      .field("HurdelLocks", &M::HurdelLocks)
      .field("BikeLocks", &M::BikeLocks)
      .field("currentLevel", &M::currentLevel)
      .field("SelectfromStart", &M::SelectfromStart);
  // The extra letter in LoadDerbygScene belongs to the registered name: a button that asks for
  // "LoadDerbyScene" does not match this entry.
  t.op("CheckLockLevels", &M::CheckLockLevels)
      .op("Setvalues", &M::Setvalues)
      .op("LoadScene", &M::LoadScene)
      .op("LoadHurdleScene", &M::LoadHurdleScene)
      .op("LoadRacingScene", &M::LoadRacingScene)
      .op("LoadDerbygScene", &M::LoadDerbygScene)
      .op("LoadBikeScene", &M::LoadBikeScene)
      .op("LoadBikeFreeModeScene", &M::LoadBikeFreeModeScene)
      .op("YesPlayFromStart", &M::YesPlayFromStart)
      .op("NoPlayFromStart", &M::NoPlayFromStart);
  // A new statement on the same builder: these operations join the ones above, although they have
  // nothing to do with levels.
  t.op("privacypolicylink", &M::privacypolicylink)
      .op("OpenURL", &M::OpenURL)
      .op("HidingLoadingPanelButton", &M::HidingLoadingPanelButton)
      .op("FBBTN", &M::FBBTN)
      .op("MoreGames", &M::MoreGames)
      .op("PromoGame1", &M::PromoGame1)
      .op("PromoGame2", &M::PromoGame2)
      .op("PromoGame3", &M::PromoGame3);
}

}  // namespace

// The only function here with external linkage; the helpers above sit in an unnamed namespace. A
// new front-end component needs its header included and an add() call here.
void registerFrontendTypes(engine::TypeRegistry& r) {
  r.add<SplashScript>("SplashScript").op("MenuLoadCall", &SplashScript::MenuLoadCall);
  // Fields only: this entry offers no operation that a button could name.
  r.add<PlayservicesChecker>("PlayservicesChecker")
      .field("AdsManagerGO", &PlayservicesChecker::AdsManagerGO)
      .field("devceOperatingNu", &PlayservicesChecker::devceOperatingNu);
  // The class name alone is enough, because start() does the work and reads no scene data.
  r.add<AnalyticsInitial>("AnalyticsInitial");

  // The builder is kept in a named variable because the helpers take it by non-const reference,
  // which a temporary cannot bind to.
  auto menu = r.add<MainMenuManager>("MainMenuManager");
  registerMenuPart(menu);
  registerGaragePart(menu);
  registerLevelPart(menu);

  r.add<ModesLocksHandler>("ModesLocksHandler")
      .field("modeLocks", &ModesLocksHandler::modeLocks)
      .op("checkModesLocks", &ModesLocksHandler::checkModesLocks);
  r.add<RotateCamera>("RotateCamera")
      .field("target", &RotateCamera::target)
      .field("distance", &RotateCamera::distance)
      .field("xSpeed", &RotateCamera::xSpeed)
      .field("ySpeed", &RotateCamera::ySpeed)
      .field("yMinLimit", &RotateCamera::yMinLimit)
      .field("yMaxLimit", &RotateCamera::yMaxLimit)
      .field("rotationSpeed", &RotateCamera::rotationSpeed)
      .field("x", &RotateCamera::x)
      .field("y", &RotateCamera::y)
      .field("EnableTouch", &RotateCamera::EnableTouch)
      .op("StartCounting", &RotateCamera::StartCounting);
  r.add<TutorialHandler>("TutorialHandler")
      .field("textToShow", &TutorialHandler::textToShow)
      .field("objectsToShow", &TutorialHandler::objectsToShow)
      .field("textField", &TutorialHandler::textField)
      .op("ShowTutorial", &TutorialHandler::ShowTutorial)
      .op("next", &TutorialHandler::next);
  r.add<PrivacyPolicy>("PrivacyPolicy")
      .field("privacyPolicyDialogue", &PrivacyPolicy::privacyPolicyDialogue)
      .op("yesClicked", &PrivacyPolicy::yesClicked)
      .op("noClicked", &PrivacyPolicy::noClicked)
      .op("showPrivacyClicked", &PrivacyPolicy::showPrivacyClicked);
  // The switching interval is a compile-time constant of the class, so a scene file can set the
  // icons but not their timing.
  r.add<ControllingCrossPromotionIcon>("ControllingCrossPromotionIcon")
      .field("CrossPromtionGameIcons", &ControllingCrossPromotionIcon::CrossPromtionGameIcons);
  // Each game has its own operation, so a fifth needs both a new method and a new entry.
  r.add<GAMES_LINKS>("GAMES_LINKS")
      .field("exitpanel", &GAMES_LINKS::exitpanel)
      .op("Game1", &GAMES_LINKS::Game1)
      .op("Game2", &GAMES_LINKS::Game2)
      .op("Game3", &GAMES_LINKS::Game3)
      .op("Game4", &GAMES_LINKS::Game4);
}

}  // namespace game

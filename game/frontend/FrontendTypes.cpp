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

// Puts the front end's controllers into the type registry, naming the fields that scene files fill
// and the operations that buttons call. registerFrontendTypes is the entry point: it adds each
// controller under a string name and attaches its members. The main menu's builder passes through
// three helpers, one for the menu itself, one for the garage and one for level selection and
// links, which all extend the same registration.
void registerMenuPart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  t.fields(AERO_NAMED(M, MainMenuPanel, modeSelection, mainMenu2, MultiplayerPanel, ExitPanel, LoadingPanel,
                      CheckYourInternet, heli, HighlitedImg, HighlitedImg2, eraseAllSettings, CameraScript,
                      ButtonsControlIMG, SteeringControlsIMG, TiltControlsIMG, ButtonsSelected, ButtonsUnselected,
                      SteeringSelected, SteeringUnselected, TiltSelected, TiltUnselected, soundIMG, SoundOn, SoundOff,
                      CheckSound, BackGroundMusic, ButtonClickSound, ButtonBackSound, TotalCoins, TimetoWait,
                      RewardAd_MainMenu_Btn, multiplayerMenu));
  // HideLoadingPanel and HideInternetConnection are also run by the menu's own timers, so a change
  // to either affects both the buttons and the timed notices.
  t.ops(AERO_NAMED(M, UpdatePoints, ActivatePanel, DeactivatePanel, EnableCameraScript, DisableCameraScript,
                   SetButtonControls, SetSteeringControls, SettiltControls, ControlSound, PlayBtn_clickOn,
                   PlayButtonClicked, HideLoadingPanel, rewardADShow, get200Coins, MultiplayerMode,
                   HideInternetConnection, HidingMultiplayer, ExitBtnClick, ExitNoClick, ExitYesClick, EventMessage,
                   SetValues));
}

// PlayerVehicles, CarUnlockingPoints, CarsMAterial and WindowCarsMAterial are parallel lists
// indexed by vehicle, while vehiclebodyTexture and WindowColors are indexed by look. The store
// keeps those indexes, so reordering a list in a scene changes what a player's saved choice refers
// to.
void registerGaragePart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  t.fields(AERO_NAMED(M, PlayerVehicles, SpawnObject, currentVehicle, CarUnlockingPoints, currentcolor,
                      currentwindowcolor, vehiclebodyTexture, CarsMAterial, WindowCarsMAterial, WindowColors, PlayBTN,
                      BuyBTN, VideoBtn, vehiclePrice, VehiclePurchasingInfoText, ColorBuyBtn, TextureBuyBtn,
                      Reward_BuyColorBtn, WindowBuyBtn, Reward_BuyWindowColorBtn, WindowPrice, insufficeintCoinsPanel,
                      ColorSelectionPanel, TextureSelectionPanel, CustomizationPanel, SkinPanel, ColorWindowPanel,
                      PaintPanel));
  // The buying operations take no vehicle or look from the button; they act on currentVehicle and
  // the look shown last.
  t.ops(AERO_NAMED(M, NextCar, PreviousCar, CheckVehicle, SelectCar, BuyVehicle, Car_Buy_Video_Ad, BuyCarAfterVideoAd,
                   ChangeColor, CheckColor, BuyColor, RewardAD_For_BuyColor, BuyColor_ViaRewardAd, WindowChangeColor,
                   CheckWindowColor, BuyWindow, RewardAD_For_BuyWindowColor, BuyWindowColor_ViaRewardAd,
                   checkvehicleBody));
}

// The button and lock lists are indexed by level number, with level 1 in slot 1; the unlocking
// code leaves slot 0 alone.
void registerLevelPart(engine::TypeBuilder<MainMenuManager>& t) {
  using M = MainMenuManager;
  t.fields(AERO_NAMED(M, LevelBTNs, Locks, RaceLevelBTNs, RaceLocks, DerbyLevelBTNs, DerbyLocks, HurdelLevels,
                      HurdelLocks, BikeLocks, currentLevel, SelectfromStart));
  // Setvalues stores the chosen level number. It differs only in case from SetValues in the menu
  // part, which reads the stored settings back.
  t.ops(AERO_NAMED(M, CheckLockLevels, Setvalues, LoadScene, LoadHurdleScene, LoadRacingScene, LoadDerbygScene,
                   LoadBikeScene, LoadBikeFreeModeScene, YesPlayFromStart, NoPlayFromStart));
  // OpenURL and HidingLoadingPanelButton are the two delayed steps of privacypolicylink,
  // registered here under their own names as well.
  t.ops(AERO_NAMED(M, privacypolicylink, OpenURL, HidingLoadingPanelButton, FBBTN, MoreGames, PromoGame1, PromoGame2,
                   PromoGame3));
}

}  // namespace

// The string given to add is the name a later registry lookup uses, so it has to stay in step with
// the names in the scene files even when a C++ class is renamed.
void registerFrontendTypes(engine::TypeRegistry& r) {
  r.add<SplashScript>("SplashScript").ops(AERO_NAMED(SplashScript, MenuLoadCall));
  r.add<PlayservicesChecker>("PlayservicesChecker")
      .fields(AERO_NAMED(PlayservicesChecker, AdsManagerGO, devceOperatingNu));
  // It has no fields or operations to offer, because all its work begins in start().
  r.add<AnalyticsInitial>("AnalyticsInitial");

  // The builder is kept in a variable so that the three helpers can extend it by reference.
  auto menu = r.add<MainMenuManager>("MainMenuManager");
  registerMenuPart(menu);
  registerGaragePart(menu);
  registerLevelPart(menu);

  r.add<ModesLocksHandler>("ModesLocksHandler")
      .fields(AERO_NAMED(ModesLocksHandler, modeLocks))
      .ops(AERO_NAMED(ModesLocksHandler, checkModesLocks));
  r.add<RotateCamera>("RotateCamera")
      .fields(AERO_NAMED(RotateCamera, target, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit, rotationSpeed, x, y,
                         EnableTouch))
      .ops(AERO_NAMED(RotateCamera, StartCounting));
  r.add<TutorialHandler>("TutorialHandler")
      .fields(AERO_NAMED(TutorialHandler, textToShow, objectsToShow, textField))
      .ops(AERO_NAMED(TutorialHandler, ShowTutorial, next));
  r.add<PrivacyPolicy>("PrivacyPolicy")
      .fields(AERO_NAMED(PrivacyPolicy, privacyPolicyDialogue))
      .ops(AERO_NAMED(PrivacyPolicy, yesClicked, noClicked, showPrivacyClicked));
  r.add<ControllingCrossPromotionIcon>("ControllingCrossPromotionIcon")
      .fields(AERO_NAMED(ControllingCrossPromotionIcon, CrossPromtionGameIcons));
  r.add<GAMES_LINKS>("GAMES_LINKS")
      .fields(AERO_NAMED(GAMES_LINKS, exitpanel))
      .ops(AERO_NAMED(GAMES_LINKS, Game1, Game2, Game3, Game4));
}

}  // namespace game

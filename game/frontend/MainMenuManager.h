// The main menu's controller: start-up, panels, settings, garage, level selection and links.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/frontend/BodyTexture.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Image;
struct Material;
class Text;
}  // namespace engine

namespace game {

class AdsCallerManager;
class Prefs;
class RectangleBannerAd_aa;
class RotateCamera;

class MainMenuManager : public engine::Component {
 public:
  // --- Class-wide values (one per process; they survive scene changes) ---
  // They alias the foundation's storage, which the ad controller and the level controllers
  // reach without including this controller.
  static inline bool& LoadAdBool = LevelLoadAd::LoadAdBool;
  static inline bool& CarBuyRewardAd = RewardOccasion::CarBuyRewardAd;
  static inline bool& SkinColorBuy_RewardAd = RewardOccasion::SkinColorBuy_RewardAd;
  static inline bool& WindowColorBuy_RewardAd = RewardOccasion::WindowColorBuy_RewardAd;

  static constexpr int firstBoughtVehicle = 4;  // vehicles 0 … 3 are free
  static constexpr int paintPrice = 500;        // a body paint or a window colour
  static constexpr int rewardVideoMinMemory = 1024;
  static constexpr double loadingPictureSeconds = 1.0;

  // --- Menu (panels, markers, settings) ---
  engine::Ref<engine::GameObject> MainMenuPanel, modeSelection, mainMenu2, MultiplayerPanel, ExitPanel, LoadingPanel,
      CheckYourInternet;
  engine::Ref<engine::GameObject> heli;
  engine::Ref<engine::GameObject> HighlitedImg, HighlitedImg2;
  bool eraseAllSettings = false;
  engine::Ref<RotateCamera> CameraScript;
  engine::Ref<engine::Image> ButtonsControlIMG, SteeringControlsIMG, TiltControlsIMG;
  std::string ButtonsSelected, ButtonsUnselected, SteeringSelected, SteeringUnselected, TiltSelected, TiltUnselected;
  engine::Ref<engine::Image> soundIMG;
  std::string SoundOn, SoundOff;
  bool CheckSound = true;
  engine::Ref<engine::AudioSource> BackGroundMusic, ButtonClickSound, ButtonBackSound;
  engine::Ref<engine::Text> TotalCoins;
  float TimetoWait = 0.1f;
  engine::Ref<engine::GameObject> RewardAd_MainMenu_Btn;
  // The object of the lobby controller; it is reached by its "ConnectToServer" operation.
  engine::Ref<engine::GameObject> multiplayerMenu;

  // --- Garage ---
  std::vector<std::string> PlayerVehicles;  // template names, by vehicle index
  engine::Ref<engine::GameObject> Player;   // the showcase instance (run time)
  engine::Ref<engine::GameObject> SpawnObject;
  int currentVehicle = 0;
  std::vector<int> CarUnlockingPoints;
  int currentcolor = 0;
  int currentwindowcolor = 0;
  std::vector<BodyTexture> vehiclebodyTexture;
  std::vector<std::string> CarsMAterial, WindowCarsMAterial;  // shared material names, by vehicle
  std::vector<glm::vec4> WindowColors;
  engine::Ref<engine::GameObject> PlayBTN, BuyBTN, VideoBtn;
  engine::Ref<engine::Text> vehiclePrice, VehiclePurchasingInfoText;
  engine::Ref<engine::GameObject> ColorBuyBtn, TextureBuyBtn, Reward_BuyColorBtn, WindowBuyBtn,
      Reward_BuyWindowColorBtn;
  engine::Ref<engine::Text> WindowPrice;
  engine::Ref<engine::GameObject> insufficeintCoinsPanel;
  engine::Ref<engine::GameObject> ColorSelectionPanel, TextureSelectionPanel, CustomizationPanel, SkinPanel,
      ColorWindowPanel, PaintPanel;

  // --- Level selection (lists indexed by level number; index 0 unused) ---
  std::vector<engine::Ref<engine::Button>> LevelBTNs, RaceLevelBTNs, DerbyLevelBTNs, HurdelLevels;
  std::vector<engine::Ref<engine::GameObject>> Locks, RaceLocks, DerbyLocks, HurdelLocks;
  std::vector<engine::Ref<engine::GameObject>> BikeLocks;  // by bike level number, from 0
  std::string currentLevel;                                // sprite of the next level to play
  engine::Ref<engine::GameObject> SelectfromStart;

  // --- Lifecycle ---
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void start() override;
  void update() override;
  void onApplicationPause(bool paused) override;

  // --- Menu operations ---
  void UpdatePoints();
  void ActivatePanel(engine::GameObject* Panel);
  void DeactivatePanel(engine::GameObject* Panel);
  void EnableCameraScript();
  void DisableCameraScript();
  void SetButtonControls();
  void SetSteeringControls();
  void SettiltControls();
  void ControlSound();
  void PlayBtn_clickOn();
  void PlayButtonClicked();
  void HideLoadingPanel();
  void rewardADShow();
  void get200Coins();
  void MultiplayerMode();
  void HideInternetConnection();
  void HidingMultiplayer();
  void ExitBtnClick(engine::GameObject* MainMenu);
  void ExitNoClick(engine::GameObject* MainMenu);
  void ExitYesClick();
  void EventMessage(const std::string& message);
  void SetValues();

  // --- Garage operations ---
  void NextCar();
  void PreviousCar();
  void CheckVehicle();
  void SelectCar();
  void BuyVehicle();
  void Car_Buy_Video_Ad();
  void BuyCarAfterVideoAd();
  void ChangeColor(int colorIndex);
  void CheckColor();
  void BuyColor();
  void RewardAD_For_BuyColor();
  void BuyColor_ViaRewardAd();
  void WindowChangeColor(int windowcolorIndex);
  void CheckWindowColor();
  void BuyWindow();
  void RewardAD_For_BuyWindowColor();
  void BuyWindowColor_ViaRewardAd();
  void checkvehicleBody();

  // --- Level selection ---
  void CheckLockLevels();
  void Setvalues(int LevelNo);
  void LoadScene();
  void LoadHurdleScene();
  void LoadRacingScene();
  void LoadDerbygScene();
  void LoadBikeScene();
  void LoadBikeFreeModeScene();
  void YesPlayFromStart();
  void NoPlayFromStart();

  // --- Links ---
  void privacypolicylink();
  void OpenURL();
  void HidingLoadingPanelButton();
  void FBBTN();
  void MoreGames();
  void PromoGame1();
  void PromoGame2();
  void PromoGame3();

  // --- Helpers (engine style) ---
  int vehicleCount() const;
  bool vehicleAvailable(int vehicle) const;
  // The vehicle's price, or -1 when the garage list has none.
  int priceOf(int vehicle) const;
  std::string bodyMaterialName(int vehicle) const;
  std::string windowMaterialName(int vehicle) const;
  // Hands over to the lobby controller, if this scene has one.
  void connectLobby();

 private:
  // What tells a body paint from a window colour in the garage: its name in warnings, the
  // index check and the painting of a vehicle, the keys of the applied and the owned looks, the
  // index on show, the check that refreshes its buttons, the reward occasion of its video and
  // the notice of a purchase.
  struct GarageLook {
    const char* what;
    bool (MainMenuManager::*valid)(int index) const;
    void (MainMenuManager::*apply)(int vehicle, int index);
    std::string (*appliedKey)(int vehicle);
    std::string (*ownedKey)(int vehicle, int index);
    int MainMenuManager::*current;
    void (MainMenuManager::*check)();
    void (*markOccasion)();
    const char* purchasedMessage;
  };
  static const GarageLook bodyPaintLook;
  static const GarageLook windowColorLook;

  Prefs prefs() const;
  void runStartup();
  void applyControlsImages(int controls);
  void applySound(bool on);
  void applyQualityLevel();
  void hideBanners();
  void findAdControllers();
  void consumeRewardResults();
  void showVehicle(int vehicle);
  void placeShowcase();
  void placePlaceholder(int vehicle);
  void applyStoredLooks();
  void paintBody(int vehicle, int paint);
  void tintWindows(int vehicle, int color);
  bool validPaint(int paint) const;
  bool validWindowColor(int color) const;
  void showPurchaseInfo(const std::string& message);
  // Puts the look at index on the current vehicle and makes it the one on show; a bad index is
  // a warning and changes nothing.
  void showLook(const GarageLook& look, int index);
  // Whether the vehicle owns the look on show; an owned one becomes its applied look.
  bool applyIfOwned(const GarageLook& look);
  // Pays the paint price for the look on show and makes it the vehicle's own; when the points
  // fall short it shows the short-of-coins panel instead and returns false.
  bool buyLook(const GarageLook& look);
  // grantLook, then refreshes the look's buttons.
  void ownLook(const GarageLook& look);
  // Marks the look on show owned and applied for the current vehicle.
  void grantLook(const GarageLook& look);
  void requestLookVideo(const GarageLook& look);
  void hideCustomisationPanels();
  void requestRewardedVideo();
  void startModeLoad(engine::Routine routine, const std::string& name);

  engine::Routine showLoadingScene();
  engine::Routine bannerHide();
  engine::Routine bannersHideRepeat();
  engine::Routine loadBehindPicture(std::string scene);
  engine::Routine StartScene();
  engine::Routine startHurdleScene();
  engine::Routine StartRacingScene();
  engine::Routine StartDerbyScene();
  engine::Routine BikeScene();
  engine::Routine StartBikeFreeMode();

  engine::Ref<AdsCallerManager> AdCallerScriptComboObj;
  engine::Ref<RectangleBannerAd_aa> rectangleBannerAd_aa;
  engine::Event<>::Id scoreSubscription_ = 0;
  engine::Ref<AdsCallerManager> subscribedTo_;
};

}  // namespace game

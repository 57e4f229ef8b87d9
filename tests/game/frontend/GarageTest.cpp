// The garage: browsing, buying vehicles, paints and window colours, rewards and shared materials.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsClient.h"
#include "engine/render/MaterialLibrary.h"
#include "support/TempDir.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::deviceOptions;
using frontend_test::Game;
using game::MainMenuManager;
using game::RewardOccasion;

namespace {

// Drives the garage mostly through button presses and checks the results in three places: the
// settings store, the state of buttons and panels, and the colours on the shared vehicle
// materials. The helpers bring a game to the garage, to a vehicle or to an item on sale. Purchases
// spend points that the test writes to the store after the navigation. For reward videos the test
// writes the result key itself and runs a frame, in which the menu grants the item and sets the
// key back to 0.
class GarageTest : public ::testing::Test {
 protected:
  void open(Game& g) {
    g.bootMenu();
    g.press("GarageBtn");
  }
  std::map<std::string, int> store(Game& g) { return {g.settings().snapshot().begin(), g.settings().snapshot().end()}; }
  // The garage's customise screen on `tab` with `item` picked and `points` to spend; the store
  // as it is before the buy button is pressed.
  std::map<std::string, int> pickToBuy(Game& g, const std::string& tab, const std::string& item, int points) {
    // The order matters: the points are written after the navigation and the copy is taken last,
    // so the copy already holds whatever opening the screen and picking the item wrote. Any later
    // difference comes from the buy button.
    open(g);
    g.press("CustomizeBtn");
    g.press(tab);
    g.press(item);
    g.settings().setInt("TotalPoints", points);
    return store(g);
  }
  engine::Material& material(Game& g, const std::string& name) {
    return *g.world().service<engine::MaterialLibrary>()->get(name);
  }
  // Shows vehicle v by browsing, as a player would.
  void browseTo(Game& g, int v) {
    while (g.menu().currentVehicle < v) g.press("NextCarBtn");
  }
  // The index is the number in the button's name: Paint9 shows entry 9.
  glm::vec4 paintColour(Game& g, int paint) { return g.menu().vehiclebodyTexture[paint].bodyclor; }
};

}  // namespace

// Vehicles 1 to 3 are skipped, so seven presses lead from 0 to 10 (4, 5, 6, 7, 8, 9, 10) and the
// last two of the nine stay there. The way back has the same shape, ending in three zeros. The
// buttons must stay pressable at both ends, or press() would fail.
TEST_F(GarageTest, BrowsingVisitsZeroThenFourToTenAndStopsAtBothEnds) {
  Game g;
  open(g);
  std::vector<int> forward{g.menu().currentVehicle};
  for (int i = 0; i < 9; ++i) {
    g.press("NextCarBtn");
    forward.push_back(g.menu().currentVehicle);
  }
  EXPECT_EQ(forward, (std::vector<int>{0, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
  std::vector<int> back;
  for (int i = 0; i < 9; ++i) {
    g.press("PrevCarBtn");
    back.push_back(g.menu().currentVehicle);
  }
  EXPECT_EQ(back, (std::vector<int>{9, 8, 7, 6, 5, 4, 0, 0, 0}));
}

// Browsing cannot reach vehicles 1 to 3, so the test stores one as the selection before the boot
// and calls the stepping methods directly.
TEST_F(GarageTest, TheHiddenVehiclesOneToThreeStepToFourAndBackToZero) {
  const std::tuple<int, int, int> cases[] = {{1, 4, 0}, {2, 4, 0}, {3, 4, 0}};
  for (const auto& [start, next, previous] : cases) {
    Game g;
    g.settings().setInt("FirstTime", 1);
    g.settings().setInt("SelectedVehicle", start);
    g.bootMenu();
    g.menu().NextCar();
    EXPECT_EQ(g.menu().currentVehicle, next) << start;
    // NextCar has just moved the menu to vehicle 4, so the start is put back before the step in
    // the other direction is tried.
    g.menu().currentVehicle = start;
    g.menu().PreviousCar();
    EXPECT_EQ(g.menu().currentVehicle, previous) << start;
  }
}

TEST_F(GarageTest, EachVehicleOnShowReplacesTheShowcaseAndClosesThePaintPanels) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  EXPECT_TRUE(g.active("PaintPanel"));
  // The pointer is kept for comparing addresses. It must not be dereferenced after the next press,
  // which replaces the showcase.
  engine::GameObject* first = g.menu().Player.get();
  g.press("NextCarBtn");
  EXPECT_FALSE(g.active("PaintPanel"));
  EXPECT_FALSE(g.active("ColorWindowPanel"));
  EXPECT_NE(g.menu().Player.get(), first);
  // The press has already run one frame; this further one leaves time for the old showcase to be
  // removed before it is looked up by name.
  g.frames(1);
  EXPECT_EQ(g.world().findAnywhere("ShowcaseVehicle0"), nullptr) << "the old showcase is gone";
}

// The customise and paint panels are opened first, so that browsing to a locked vehicle has
// something to close. The panels are then checked by their own flags, because a panel hidden
// merely by a closed parent would come back with that parent.
TEST_F(GarageTest, ALockedVehicleOffersBuyAndVideoWithItsPriceAndHidesCustomisation) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  browseTo(g, 7);
  EXPECT_FALSE(g.active("PlayBTN"));
  EXPECT_TRUE(g.active("BuyBTN"));
  EXPECT_TRUE(g.active("VideoBtn"));
  EXPECT_EQ(g.text("vehiclePrice"), "3000");
  for (const char* panel : {"ColorSelectionPanel", "TextureSelectionPanel", "CustomizationPanel", "SkinPanel",
                            "ColorWindowPanel", "PaintPanel"})
    EXPECT_FALSE(g.activeSelf(panel)) << panel;
}

TEST_F(GarageTest, BuyingAVehicleOfThreeThousandWithExactlyThreeThousandPoints) {
  Game g;
  open(g);
  browseTo(g, 7);
  // Exactly the price: 3000 - 3000 leaves 0, so the purchase has to accept points equal to the
  // price.
  g.settings().setInt("TotalPoints", 3000);
  g.press("BuyBTN");
  EXPECT_EQ(g.setting("car7"), 1);
  EXPECT_EQ(g.setting("TotalPoints"), 0);
  EXPECT_EQ(g.text("TotalCoins"), "0");
  EXPECT_TRUE(g.active("PlayBTN"));
  EXPECT_FALSE(g.active("BuyBTN"));
  EXPECT_FALSE(g.active("VideoBtn"));
  EXPECT_EQ(g.text("VehiclePurchasingInfoText"), "Car Purchased..!!");
}

TEST_F(GarageTest, OnePointShortBuysNothingAndWritesNothing) {
  Game g;
  open(g);
  browseTo(g, 7);
  g.settings().setInt("TotalPoints", 2999);
  // The whole store is copied, not just the points and car7, so a refused purchase that writes any
  // other key fails as well.
  const auto before = store(g);
  g.press("BuyBTN");
  EXPECT_EQ(store(g), before);
  EXPECT_EQ(g.text("VehiclePurchasingInfoText"), "Insufficient Points..!!");
  EXPECT_EQ(g.text("TotalCoins"), "2999");
  EXPECT_TRUE(g.active("insufficeintCoinsPanel"));
  EXPECT_FALSE(g.active("BuyBTN"));
  EXPECT_FALSE(g.active("VideoBtn"));
  EXPECT_FALSE(g.active("PlayBTN"));
}

TEST_F(GarageTest, SelectingWritesTheVehicleAndSendsItsEvent) {
  Game g;
  open(g);
  // Vehicle 0 can be selected on a fresh store without being bought first.
  g.press("PlayBTN");
  EXPECT_EQ(g.setting("SelectedVehicle"), 0);
  EXPECT_TRUE(g.host().analytics().wasSent("selectBtn_click"));
  EXPECT_TRUE(g.active("modeSelection"));
}

// A preview and an applied paint live in different places. The preview changes the shared material
// and the menu's current colour, while vehicle0bodycolor keeps the applied number. Closing the
// customise screen paints the material from the stored number again, here from 9 back to 0.
TEST_F(GarageTest, PreviewingAnUnownedPaintOffersItAndKeepsTheAppliedOne) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  g.press("Paint9");
  EXPECT_TRUE(g.active("ColorBuyBtn"));
  EXPECT_TRUE(g.active("Reward_BuyColorBtn"));
  // Checked by its own flag, because the paint tab is open here; the restart test below goes
  // through SkinsTabBtn before it presses this button.
  EXPECT_TRUE(g.activeSelf("TextureBuyBtn"));
  EXPECT_EQ(g.setting("vehicle0bodycolor"), 0) << "the stored applied paint stays";
  EXPECT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 9)) << "the preview is on the shared material";
  g.press("CustomizeCloseBtn");  // leaving restores the stored look
  EXPECT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 0));
  EXPECT_EQ(g.menu().currentcolor, 0);
}

// An unowned paint or window colour on preview never leaves the garage on the car: the exit
// dialogue that the back key opens over the garage, and leaving the menu for a level, both put
// the owned look back (the garage's own close and back buttons do too).
TEST_F(GarageTest, TheBackKeyDialogueAndLeavingForALevelRestoreTheOwnedLook) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  g.press("Paint9");
  // Called directly because the paint tab is the open one; this way a paint and a window colour
  // are on preview together.
  g.menu().WindowChangeColor(3);
  ASSERT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 9));
  g.world().input().pressKey("Escape");
  // The key is held over one full frame so that the menu can see it, then released with a frame of
  // its own so that it does not count as still held.
  g.frames(1);
  g.world().input().releaseKey("Escape");
  g.frames(1);
  ASSERT_TRUE(g.active("ExitPanel"));
  g.press("ExitNoBtn");
  EXPECT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 0)) << "the dialogue's No puts the owned paint back";
  EXPECT_EQ(g.menu().currentcolor, 0) << "and a Buy now would buy what is shown";
  EXPECT_EQ(g.menu().currentwindowcolor, 0);

  g.press("Paint9");  // preview again, then leave the menu straight for a level
  ASSERT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 9));
  g.menu().WindowChangeColor(3);
  // Both colours are copied before the load, because the menu they are read from belongs to the
  // scene that is about to be replaced.
  const glm::vec4 ownedPaint = paintColour(g, 0), ownedWindow = g.menu().WindowColors[0];
  g.settings().setInt("CurrentLevel", 1);
  g.menu().LoadScene();
  // Longer than the 1 s for which the loading picture stays up, so the level is running when the
  // materials are checked.
  g.advance(1.5);
  ASSERT_EQ(g.sceneName(), "Game");
  EXPECT_EQ(material(g, "Vehicle0Body").color, ownedPaint) << "the level's car wears the owned paint";
  EXPECT_EQ(material(g, "Vehicle0Window").color, ownedWindow);
  EXPECT_EQ(g.setting("vehicle0bodycolor"), 0);
}

// Picking an owned paint is enough to store it as the applied one, with no buy step in between.
// All three offer buttons must therefore have their own flags off, which a merely closed panel
// would not prove.
TEST_F(GarageTest, PreviewingAnOwnedPaintAppliesIt) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  g.press("Paint3");
  EXPECT_EQ(g.setting("vehicle0bodycolor"), 3);
  EXPECT_FALSE(g.activeSelf("ColorBuyBtn"));
  EXPECT_FALSE(g.activeSelf("TextureBuyBtn"));
  EXPECT_FALSE(g.activeSelf("Reward_BuyColorBtn"));
}

TEST_F(GarageTest, ATexturedPaintShowsItsTextureOnWhiteAndAPlainOneClearsIt) {
  Game g;
  open(g);
  // The textured paint comes first so that the plain one has a texture to clear. In the other
  // order the empty texture name would prove nothing.
  g.menu().ChangeColor(8);
  EXPECT_EQ(material(g, "Vehicle0Body").texture, "paint_camo");
  EXPECT_EQ(material(g, "Vehicle0Body").color, glm::vec4(1.0f));
  g.menu().ChangeColor(1);
  EXPECT_EQ(material(g, "Vehicle0Body").texture, "");
  EXPECT_EQ(material(g, "Vehicle0Body").color, paintColour(g, 1));
}

// Window colours differ from paints here: a plain paint such as 3 is owned from the start, but
// even window colour 0 has to be bought. Each press changes the window material and offers the
// colour for 500.
TEST_F(GarageTest, OnAFreshStoreNoWindowColourIsOwnedNotEvenTheFirst) {
  Game g;
  open(g);
  g.press("CustomizeBtn");
  g.press("WindowTabBtn");
  for (int c = 0; c < static_cast<int>(g.menu().WindowColors.size()); ++c) {
    g.press("Window" + std::to_string(c));
    EXPECT_TRUE(g.active("WindowBuyBtn")) << c;
    EXPECT_TRUE(g.active("Reward_BuyWindowColorBtn")) << c;
    EXPECT_EQ(g.text("WindowPrice"), "500") << c;
    EXPECT_EQ(material(g, "Vehicle0Window").color, g.menu().WindowColors[c]) << c;
  }
  // hasKey is needed because setting() gives 0 for a missing key, and 0 is also the number of the
  // first window colour.
  EXPECT_FALSE(g.settings().hasKey("vehicle0windowcolor"));
}

namespace {

// A paint and a window colour on sale: bought with exactly their price, or refused one point short.
struct LookPrice {
  // Becomes part of the generated test name, so it must be unique among the cases and hold only
  // characters that GoogleTest accepts there.
  const char* name;
  const char* tab;
  const char* item;
  const char* buyButton;
  // The applied key with the item's number at its end, such as vehicle0bodycolor9. It holds 1 once
  // bought.
  const char* ownedKey;    // the item's owned marker
  const char* appliedKey;  // the vehicle's applied look
  // The number expected under appliedKey after the purchase, the same as in item: Paint9 gives 9.
  int applied;
  const char* message;
  std::vector<const char*> hiddenWhenBought;
  std::vector<const char*> hiddenWhenShort;
  std::vector<const char*> shownWhenShort;  // the item can still be bought later
};

// GarageTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class GarageLookPrice : public GarageTest, public ::testing::WithParamInterface<LookPrice> {};

// Designated initialisers have to follow the order in which LookPrice declares its fields, so a
// reordered struct means reordering both cases.
const LookPrice kPaint{.name = "Paint",
                       .tab = "PaintTabBtn",
                       .item = "Paint9",
                       .buyButton = "ColorBuyBtn",
                       .ownedKey = "vehicle0bodycolor9",
                       .appliedKey = "vehicle0bodycolor",
                       .applied = 9,
                       .message = "Color Purchased...!",
                       .hiddenWhenBought = {"ColorBuyBtn"},
                       .hiddenWhenShort = {"TextureBuyBtn", "WindowBuyBtn"},
                       .shownWhenShort = {"ColorBuyBtn"}};
// A window colour's buy button goes even when the points fall short.
const LookPrice kWindowColour{.name = "WindowColour",
                              .tab = "WindowTabBtn",
                              .item = "Window2",
                              .buyButton = "WindowBuyBtn",
                              .ownedKey = "vehicle0windowcolor2",
                              .appliedKey = "vehicle0windowcolor",
                              .applied = 2,
                              .message = "Texture Purchased...!",
                              .hiddenWhenBought = {"WindowBuyBtn", "Reward_BuyWindowColorBtn"},
                              .hiddenWhenShort = {"WindowBuyBtn"},
                              .shownWhenShort = {}};

}  // namespace

TEST_P(GarageLookPrice, CostsFiveHundredPoints) {
  const LookPrice& c = GetParam();
  // Each amount gets its own Game, so the purchase at 500 leaves nothing behind for the refusal at
  // 499.
  for (const int points : {500, 499}) {
    Game g;
    const auto before = pickToBuy(g, c.tab, c.item, points);
    g.press(c.buyButton);
    if (points == 500) {
      EXPECT_EQ(g.setting(c.ownedKey), 1);
      EXPECT_EQ(g.setting(c.appliedKey), c.applied);
      EXPECT_EQ(g.setting("TotalPoints"), 0);
      EXPECT_EQ(g.text("VehiclePurchasingInfoText"), c.message);
      for (const char* b : c.hiddenWhenBought) EXPECT_FALSE(g.activeSelf(b)) << b;
    } else {
      // Comparing the whole store shows that neither the owned marker nor the applied look was
      // written and that the 499 points are still there.
      EXPECT_EQ(store(g), before);
      EXPECT_TRUE(g.active("insufficeintCoinsPanel"));
      for (const char* b : c.hiddenWhenShort) EXPECT_FALSE(g.activeSelf(b)) << b;
      for (const char* b : c.shownWhenShort) EXPECT_TRUE(g.activeSelf(b)) << b << ": it can still be bought later";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, GarageLookPrice, ::testing::Values(kPaint, kWindowColour),
                         [](const ::testing::TestParamInfo<LookPrice>& info) { return std::string(info.param.name); });

TEST_F(GarageTest, EveryRewardRequestSetsItsOccasionAndClearsTheOthers) {
  // The paint and window requests need more than 1024 MB before they ask for an ad, so the device
  // gets 2048.
  Game g(deviceOptions(2048));
  open(g);
  const std::pair<std::function<void()>, std::array<bool, 4>> cases[] = {
      {[&] { g.menu().Car_Buy_Video_Ad(); }, {true, false, false, false}},
      {[&] { g.menu().RewardAD_For_BuyColor(); }, {false, true, false, false}},
      {[&] { g.menu().RewardAD_For_BuyWindowColor(); }, {false, false, true, false}},
      {[&] { g.menu().get200Coins(); }, {false, false, false, true}},
  };
  for (const auto& [request, flags] : cases) {
    // All four flags start as true, so a false afterwards proves that the request cleared it. They
    // are set through RewardOccasion and three are read back through MainMenuManager, which must
    // show the same values.
    RewardOccasion::CarBuyRewardAd = RewardOccasion::SkinColorBuy_RewardAd = RewardOccasion::WindowColorBuy_RewardAd =
        RewardOccasion::Extra_Fuel_Video = true;
    // Set back to 0 for each case, so the 1 below comes from this request and not from the one
    // before.
    g.settings().setInt("RewardAdCallDB", 0);
    request();
    EXPECT_EQ(MainMenuManager::CarBuyRewardAd, flags[0]);
    EXPECT_EQ(MainMenuManager::SkinColorBuy_RewardAd, flags[1]);
    EXPECT_EQ(MainMenuManager::WindowColorBuy_RewardAd, flags[2]);
    EXPECT_EQ(RewardOccasion::Extra_Fuel_Video, flags[3]) << "only the points video leaves the fuel flag alone";
    EXPECT_EQ(g.setting("RewardAdCallDB"), 1);
  }
}

// 1024 MB is the boundary and does not count as enough. The paint and window requests still set
// their occasion flags, but RewardAdCallDB stays 0 until the vehicle request, which has no memory
// condition, sets it to 1.
TEST_F(GarageTest, PaintVideosNeedMoreThan1024MegabytesTheVehicleVideoDoesNot) {
  Game g(deviceOptions(1024));
  open(g);
  g.menu().RewardAD_For_BuyColor();
  EXPECT_TRUE(MainMenuManager::SkinColorBuy_RewardAd);
  g.menu().RewardAD_For_BuyWindowColor();
  EXPECT_TRUE(MainMenuManager::WindowColorBuy_RewardAd);
  EXPECT_EQ(g.setting("RewardAdCallDB"), 0);
  g.menu().Car_Buy_Video_Ad();
  EXPECT_EQ(g.setting("RewardAdCallDB"), 1);
}

TEST_F(GarageTest, AWatchedVehicleVideoUnlocksTheVehicleOnShowOnTheNextFrame) {
  Game g;
  open(g);
  browseTo(g, 5);
  g.press("VideoBtn");
  g.settings().setInt("Reward_AD_Wacthed_For_Car_Buy", 1);  // the ad controller's answer
  // Taken after the request and before the frame that grants the vehicle, so the comparison covers
  // the grant itself.
  const int points = g.setting("TotalPoints");
  g.frames(1);
  EXPECT_EQ(g.setting("car5"), 1);
  EXPECT_EQ(g.setting("Reward_AD_Wacthed_For_Car_Buy"), 0);
  EXPECT_EQ(g.setting("TotalPoints"), points) << "a video costs no points";
  EXPECT_TRUE(g.active("PlayBTN"));
  // Vehicle 4 was passed while browsing, and 6 and 7 come after the one on show. None of them may
  // be unlocked by the video.
  for (int v : {4, 6, 7}) EXPECT_EQ(g.setting("car" + std::to_string(v)), 0) << v;
}

TEST_F(GarageTest, WatchedPaintAndWindowVideosGrantExactlyTheItemOnShow) {
  Game g(deviceOptions(2048));
  open(g);
  g.press("CustomizeBtn");
  g.press("PaintTabBtn");
  g.press("Paint9");
  g.press("Reward_BuyColorBtn");
  // Stands for the ad's answer. The next frame grants the paint on show, stores it as applied and
  // sets the key back to 0, so one video cannot grant a second item later.
  g.settings().setInt("SkinBuy", 1);
  g.frames(1);
  EXPECT_EQ(g.setting("vehicle0bodycolor9"), 1);
  EXPECT_EQ(g.setting("vehicle0bodycolor"), 9);
  EXPECT_EQ(g.setting("SkinBuy"), 0);
  EXPECT_EQ(g.setting("vehicle0bodycolor13"), 0);

  // The same path again in the same game, for a window colour. The paint result has been consumed
  // by now, so the two grants cannot mix.
  g.press("WindowTabBtn");
  g.press("Window4");
  g.press("Reward_BuyWindowColorBtn");
  g.settings().setInt("WindowColorBuy", 1);
  g.frames(1);
  EXPECT_EQ(g.setting("vehicle0windowcolor4"), 1);
  EXPECT_EQ(g.setting("vehicle0windowcolor"), 4);
  EXPECT_EQ(g.setting("WindowColorBuy"), 0);
  EXPECT_FALSE(g.settings().hasKey("vehicle0windowcolor3"));
}

// The result key is in the store before the menu exists. The vehicle on show after the boot is the
// stored selection, 6, so the grant goes to car6.
TEST_F(GarageTest, AResultWrittenWhileTheMenuWasAwayIsConsumedWhenItRunsAgain) {
  Game g;
  g.settings().setInt("FirstTime", 1);
  g.settings().setInt("SelectedVehicle", 6);
  g.settings().setInt("Reward_AD_Wacthed_For_Car_Buy", 1);
  g.bootMenu();
  g.frames(1);
  EXPECT_EQ(g.setting("car6"), 1);
  EXPECT_EQ(g.setting("Reward_AD_Wacthed_For_Car_Buy"), 0);
}

// The data directory outlives both games, and the inner scope destroys the first game before the
// second opens the same store. The second constructor resets the class-wide values, so the vehicle
// and its paint can come back only from what was saved. PlayBTN is pressed last because it stores
// vehicle 4 as the selection.
TEST_F(GarageTest, APaintedSelectedVehicleIsShownAndPaintedAfterARestart) {
  testing_support::TempDir data;
  auto options = deviceOptions();
  options.dataDir = data.path();
  {
    Game g(options);
    open(g);
    g.settings().setInt("TotalPoints", 5000);
    browseTo(g, 4);
    g.press("BuyBTN");
    g.press("CustomizeBtn");
    g.press("PaintTabBtn");
    g.press("SkinsTabBtn");
    g.press("Paint8");
    g.press("TextureBuyBtn");
    g.press("PlayBTN");
  }
  Game g(options);
  g.bootMenu();
  EXPECT_EQ(g.menu().currentVehicle, 4);
  EXPECT_EQ(g.setting("car4"), 1);
  EXPECT_EQ(material(g, "Vehicle4Body").texture, "paint_camo") << "the stored paint is back on the shared material";
  // 1500 for vehicle 4 and 500 for the paint leave 3000, and the restart must not charge again.
  EXPECT_EQ(g.setting("TotalPoints"), 5000 - 1500 - 500);
}

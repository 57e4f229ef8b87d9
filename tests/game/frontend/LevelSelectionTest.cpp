// Mode and level selection: progress into open buttons and locks, and the loads behind them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/TempDir.h"
#include "tests/game/frontend/FrontendHarness.h"

using frontend_test::deviceOptions;
using frontend_test::Game;

namespace {

struct ModeButtons {
  const char* prefix;  // "Stunt" → StuntLevel<N>, StuntLock<N>
  int levels;
};
// These levels count from 1. Bike levels count from 0 and are checked apart from this table.
constexpr ModeButtons kModes[] = {{"Stunt", 10}, {"Hurdle", 10}, {"Race", 8}, {"Derby", 6}};

std::string levelName(const char* prefix, int n) { return std::string(prefix) + "Level" + std::to_string(n); }
std::string lockName(const char* prefix, int n) { return std::string(prefix) + "Lock" + std::to_string(n); }

// The shipped menu with stand-in mode scenes, so a level button's load can be followed to its
// end whichever mode scenes exist yet.
class LevelSelectionTest : public ::testing::Test {
 protected:
  // Each test gets its own directory. As a fixture member it outlives the games created in the
  // test body.
  testing_support::TempDir content;
  // Only the build and app files, the menu and splash scenes and the templates are copied from the
  // shipped content. Each mode scene becomes a small JSON document with its name and one object,
  // enough for sceneName() to tell which load took place.
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path shipped = aerotrack::GameHost::defaultContentDir();
    fs::copy(shipped / "build.json", content.path() / "build.json");
    fs::copy(shipped / "app.json", content.path() / "app.json");
    fs::create_directories(content.path() / "scenes");
    for (const char* s : {"MainMenu", "Splash"})
      fs::copy(shipped / "scenes" / (std::string(s) + ".json"), content.path() / "scenes" / (std::string(s) + ".json"));
    if (fs::exists(shipped / "templates"))
      fs::copy(shipped / "templates", content.path() / "templates", fs::copy_options::recursive);
    for (const char* s :
         {"Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode", "BikeFreeMode", "Scene Day Bike"})
      content.write("scenes/" + std::string(s) + ".json",
                    std::string("{\"scene\": \"") + s + "\", \"objects\": [{\"name\": \"StandIn\"}]}");
  }
  // A Game built without these options does not run on the temporary copy, so changes a test makes
  // there would have no effect on it.
  aerotrack::HostOptions options() {
    auto o = deviceOptions();
    o.contentDir = content.path();
    return o;
  }
  // Presses the way to a level button and the button itself.
  void chooseLevel(Game& g, const std::string& modeButton, const std::string& level) {
    // Starts from the main panel. Each press runs a frame and requires a pressable button, so a
    // panel that fails to open is reported at the next step.
    g.press("MenuPlayBtn");
    g.press(modeButton);
    g.press(level);
  }
};

}  // namespace

TEST_F(LevelSelectionTest, AFreshStoreOpensOnlyTheFirstLevelOfEachModeAndItPulses) {
  Game g(options());
  g.bootMenu();
  for (const auto& m : kModes) {
    EXPECT_TRUE(g.button(levelName(m.prefix, 1)).interactable) << m.prefix;
    EXPECT_TRUE(g.button(levelName(m.prefix, 1)).pulse) << m.prefix;
    // Starts at 2 because level 1 is open from the beginning and has no lock to check.
    for (int n = 2; n <= m.levels; ++n) {
      EXPECT_FALSE(g.button(levelName(m.prefix, n)).interactable) << m.prefix << n;
      EXPECT_FALSE(g.button(levelName(m.prefix, n)).pulse) << m.prefix << n;
      EXPECT_TRUE(g.activeSelf(lockName(m.prefix, n))) << m.prefix << n;
    }
  }
  // Bike level 0 is the open one, so its locks are numbered 1 to 5.
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(g.activeSelf(lockName("Bike", n))) << n;
  for (const char* lock : {"RaceModeLock", "DerbyModeLock", "BikeModeLock"}) EXPECT_TRUE(g.activeSelf(lock)) << lock;
}

namespace {
struct ButtonProgressCase {
  const char* key;
  int value;
  const char* prefix;
  int levels;
  // The number of the button that carries the menu's current-level picture. The picture needs an
  // exact match with a level above 1: a stored 1, 999 or -5 gives it to none.
  int pictureAt;  // 0: no button gets the picture
  // The picture does not imply a pulse: stunt level 3 has both, stunt level 4 only the picture.
  bool pulses;    // does that button pulse
};
class LevelButtonsForProgress : public ::testing::TestWithParam<ButtonProgressCase> {};
}  // namespace

TEST_P(LevelButtonsForProgress, OpenUpToTheStoredLevel) {
  const ButtonProgressCase& c = GetParam();
  Game g;
  g.settings().setInt(c.key, c.value);
  g.bootMenu();
  // The stored value is clamped to the mode's range: 999 with 10 levels opens all 10, and -5 still
  // opens level 1.
  const int open = std::max(1, std::min(c.value, c.levels));
  for (int n = 1; n <= c.levels; ++n) {
    engine::Button& b = g.button(levelName(c.prefix, n));
    EXPECT_EQ(b.interactable, n <= open) << c.prefix << n;
    if (n >= 2) {
      EXPECT_EQ(g.activeSelf(lockName(c.prefix, n)), n > open) << c.prefix << n;
    }
    const bool picture = n == c.pictureAt;
    // currentLevel on the menu is a sprite name, not the CurrentLevel setting. Comparing both ways
    // also checks that no other button carries the picture.
    EXPECT_EQ(g.sprite(levelName(c.prefix, n)) == g.menu().currentLevel, picture) << c.prefix << n;
    EXPECT_EQ(b.pulse, picture && c.pulses) << c.prefix << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Progress, LevelButtonsForProgress,
                         ::testing::Values(ButtonProgressCase{"UnlockedLevels", 1, "Stunt", 10, 0, false},
                                           ButtonProgressCase{"UnlockedLevels", 3, "Stunt", 10, 3, true},
                                           ButtonProgressCase{"UnlockedLevels", 4, "Stunt", 10, 4, false},
                                           ButtonProgressCase{"UnlockedLevels", 10, "Stunt", 10, 10, false},
                                           ButtonProgressCase{"UnlockedLevels", 999, "Stunt", 10, 0, false},
                                           ButtonProgressCase{"UnlockedLevels", -5, "Stunt", 10, 0, false},
                                           ButtonProgressCase{"UnlockedHudelLevels", 2, "Hurdle", 10, 2, true},
                                           ButtonProgressCase{"UnlockedRaceLevels", 3, "Race", 8, 3, true},
                                           ButtonProgressCase{"UnlockedDerbyLevels", 2, "Derby", 6, 2, false},
                                           ButtonProgressCase{"UnlockedDerbyLevels", 999, "Derby", 6, 0, false}),
                         [](const ::testing::TestParamInfo<ButtonProgressCase>& info) {
                           // Test names cannot contain a minus sign, so -5 becomes StuntMinus5.
                           // Prefix and value together keep the names unique.
                           return std::string(info.param.prefix) + (info.param.value < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.value));
                         });

// The stored number is itself the last open level: 2 removes locks 1 and 2 and leaves 3 to 5.
// Values past the end open all five, and a negative one opens none.
TEST_F(LevelSelectionTest, BikeLocksOpenUpToTheStoredBikeLevel) {
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {5, 5}, {999, 5}, {-1, 0}};
  for (const auto& [stored, lastOpen] : cases) {
    Game g(options());
    g.settings().setInt("UnlockedBikeModes", stored);
    g.bootMenu();
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(g.activeSelf(lockName("Bike", n)), n > lastOpen) << stored << ": " << n;
  }
}

// The pairs sit on both sides of each change. Race opens at 9 unlocked stunt levels and bike at 7
// unlocked race levels, but modelocksderby is not a threshold: 1 opens the derby and 2 shows the
// lock again.
TEST_F(LevelSelectionTest, ModeLocksOpenThroughPlay) {
  const std::tuple<const char*, int, const char*, bool> cases[] = {
      {"UnlockedLevels", 8, "RaceModeLock", true},     {"UnlockedLevels", 9, "RaceModeLock", false},
      {"modelocksderby", 1, "DerbyModeLock", false},   {"modelocksderby", 2, "DerbyModeLock", true},
      {"UnlockedRaceLevels", 6, "BikeModeLock", true}, {"UnlockedRaceLevels", 7, "BikeModeLock", false},
  };
  for (const auto& [key, value, lock, shown] : cases) {
    Game g(options());
    g.settings().setInt(key, value);
    g.bootMenu();
    EXPECT_EQ(g.activeSelf(lock), shown) << key << " = " << value;
  }
}

TEST_F(LevelSelectionTest, HurdleLevelTwoWritesLevelAndModeBeforeItsSceneLoads) {
  Game g(options());
  g.settings().setInt("UnlockedHudelLevels", 2);
  g.bootMenu();
  chooseLevel(g, "HurdleModeBtn", "HurdleLevel2");
  EXPECT_EQ(g.setting("CurrentLevel"), 2);
  EXPECT_EQ(g.setting("mode"), 1);
  EXPECT_TRUE(g.active("LoadingPanel"));
  // 0.9 s stops just short of the 1 s wait and the further 0.2 s passes it, so a load that comes
  // too early fails as well as one that comes too late.
  g.advance(0.9);
  EXPECT_EQ(g.sceneName(), "MainMenu") << "the loading picture stays for 1 s";
  g.advance(0.2);
  EXPECT_EQ(g.sceneName(), "HurdelMode");
}

TEST_F(LevelSelectionTest, EveryModeButtonLoadsItsScene) {
  const std::tuple<const char*, const char*, const char*, int> cases[] = {
      {"StuntModeBtn", "StuntLevel1", "Game", 1},
      {"RaceModeBtn", "RaceLevel1", "SecondMode", 1},
      {"DerbyModeBtn", "DerbyLevel1", "DerbyMode", 1},
      {"BikeModeBtn", "BikeLevel0", "BikeMode", 0},
  };
  for (const auto& [mode, level, scene, number] : cases) {
    Game g(options());
    // Seeded with a value no level has, so the check proves a write. Without it, bike level 0
    // would match even a missing key.
    g.settings().setInt("CurrentLevel", 77);
    // Starts at the hurdle value, so the 0 expected after a stunt level shows that the mode was
    // really written.
    g.settings().setInt("mode", 1);
    g.bootMenu();
    chooseLevel(g, mode, level);
    g.advance(1.1);
    EXPECT_EQ(g.sceneName(), scene) << level;
    EXPECT_EQ(g.setting("CurrentLevel"), number) << level;
    if (std::string(scene) == "Game") {
      EXPECT_EQ(g.setting("mode"), 0);
    }
  }
}

TEST_F(LevelSelectionTest, TheFreeRideAsksWhereToStartWhenTheRideMovedToTheCity) {
  for (const bool fromStart : {true, false}) {
    Game g(options());
    g.settings().setInt("MoveToCity", 1);
    g.bootMenu();
    g.press("MenuPlayBtn");
    g.press("BikeFreeModeBtn");
    EXPECT_TRUE(g.active("SelectfromStart"));
    // Long enough for a load to finish, so still being in the menu means that none was started.
    g.advance(1.1);
    EXPECT_EQ(g.sceneName(), "MainMenu") << "the question comes instead of a load";
    g.press(fromStart ? "YesPlayFromStartBtn" : "NoPlayFromStartBtn");
    g.advance(1.1);
    EXPECT_EQ(g.sceneName(), fromStart ? "BikeFreeMode" : "Scene Day Bike");
    // Starting over clears the stored move to the city; continuing in the city keeps it, so the
    // question comes again next time.
    EXPECT_EQ(g.setting("MoveToCity"), fromStart ? 0 : 1);
  }
}

TEST_F(LevelSelectionTest, WithoutTheCityTheFreeRideStartsAtOnce) {
  Game g(options());
  g.bootMenu();
  g.press("MenuPlayBtn");
  g.press("BikeFreeModeBtn");
  EXPECT_FALSE(g.active("SelectfromStart"));
  g.advance(1.1);
  EXPECT_EQ(g.sceneName(), "BikeFreeMode");
}

TEST_F(LevelSelectionTest, AFreeRideSceneThatCannotBeLoadedClosesTheQuestionAndTheLoadingPicture) {
  // "Scene Day Bike" missing, "BikeFreeMode" there but broken: either answer comes back to the menu.
  std::filesystem::remove(content.path() / "scenes" / "Scene Day Bike.json");
  // The two answers fail in different ways: Yes meets a scene file with an unknown component type,
  // and No a scene whose file is gone.
  content.write("scenes/BikeFreeMode.json",
                R"({"scene": "BikeFreeMode", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  for (const char* answer : {"YesPlayFromStartBtn", "NoPlayFromStartBtn"}) {
    Game g(options());
    g.settings().setInt("MoveToCity", 1);
    g.bootMenu();
    g.press("MenuPlayBtn");
    g.press("BikeFreeModeBtn");
    ASSERT_TRUE(g.active("SelectfromStart"));
    g.press(answer);
    g.advance(1.2);
    EXPECT_EQ(g.sceneName(), "MainMenu") << answer;
    EXPECT_FALSE(g.active("SelectfromStart")) << answer;
    EXPECT_FALSE(g.active("LoadingPanel")) << answer;
    g.press("BikeFreeModeBtn");  // the menu answers again: the question, or the load from the start
    // Either outcome is accepted, because the first answer may have cleared MoveToCity, and
    // without it the free ride loads without asking.
    EXPECT_TRUE(g.active("SelectfromStart") || g.active("LoadingPanel")) << answer;
  }
}

TEST_F(LevelSelectionTest, AModeSceneThatIsNotThereLeavesTheMenuUsable) {
  std::filesystem::remove(content.path() / "scenes" / "DerbyMode.json");  // a damaged or partial install
  Game g(options());
  g.bootMenu();
  // Confirms the setup: if the scene were still found, the checks below would not be testing a
  // failed load.
  ASSERT_FALSE(g.world().loader().sceneExists("DerbyMode"));
  g.settings().setInt("UnlockedDerbyLevels", 1);
  g.press("MenuPlayBtn");
  g.press("DerbyModeBtn");
  g.press("DerbyLevel1");
  g.advance(1.1);
  EXPECT_EQ(g.sceneName(), "MainMenu");
  EXPECT_FALSE(g.active("LoadingPanel"));
  EXPECT_TRUE(engine::Log::contains("the mode scene \"DerbyMode\" is not available"));
  // Pressing a real button proves that the menu still answers and that the levels panel is still
  // open behind the closed loading picture.
  g.press("DerbyLevelsPanelBackBtn");
  EXPECT_TRUE(g.active("modeSelection"));
}

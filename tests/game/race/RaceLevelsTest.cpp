// Every race level of the race scene: what it holds, that its intro hands over to the chase camera
// at the lights, that the opponents lap to the line in time, and that the driving bot races them.
#include <gtest/gtest.h>

#include <set>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/SceneCollector.h"
#include "engine/track/TrackBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/modes/race/AiData.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/presentation/pathFollow.h"
#include "tests/game/stunt/StuntTestHost.h"

namespace {

constexpr int kLevels = 8;
constexpr double kGreen = 10.5;  // the lights turn green this long after the scene starts

// The shipped race scene, entered as after a first visit in this run (no reload).
class RaceScene : public testing_support::ContentGame<stunt_test::StubbedContent> {
 public:
  explicit RaceScene(int level, int vehicle = 0) : ContentGame(4096, std::initializer_list<const char*>{"BikeMode"}) {
    game::RaceModeIGM::restartFirstTime = false;
    settings().setInt("TotalPoints", 700);
    bootLevel("SecondMode", level, vehicle);
    manager = world().findObjectOfType<game::RaceModeIGM>();
    EXPECT_NE(manager, nullptr);
    host.frame();
    startedAt = world().time().time;
    host.frame();
  }
  game::RaceModeIGM& m() { return *manager; }
  game::LevelDataRaceModeScript& level() { return *manager->level(); }
  game::FinishLine* line() { return level().gameObject().getComponentInChildren<game::FinishLine>(); }
  double sinceStart() { return world().time().time - startedAt; }
  void untilGameTime(double t) {
    host.advanceUntil([&] { return sinceStart() >= t; }, t * 4 + 10);
  }
  // The driving bot takes the player's car round the level's path (the script's autopilot).
  void autopilot() {
    auto& bot = manager->Player->addComponent<engine::DrivingBot>();
    bot.setPathFrom(level().checkpoints.get());
  }
  float lowestDeck() {
    auto* track = level().gameObject().getComponentInChildren<engine::TrackBuilder>();
    float lo = 1e9f;
    for (size_t s = 0; s < track->segments.size(); ++s)
      for (float a : {0.0f, 0.5f, 1.0f}) lo = std::min(lo, track->worldPosition(static_cast<int>(s), a).y);
    return lo;
  }
  // The object of the camera the window draws from.
  std::string seenFrom() {
    engine::Camera* cam = engine::SceneCollector::activeCamera(world());
    if (!cam) return "nothing";
    engine::GameObject* o = &cam->gameObject();
    return o->parent() ? o->parent()->name() : o->name();
  }
  // Metres beyond the finish line, along the start straight.
  float beyondTheLine(const engine::GameObject& o) {
    const engine::Transform& l = line()->transform();
    return glm::dot(o.transform().position() - l.position(), l.forward());
  }

  game::RaceModeIGM* manager = nullptr;
  double startedAt = 0.0;
};

}  // namespace

class EveryRaceLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryRaceLevel, HasItsGridLanesPathVolumesAndNavigationScene) {
  const int n = GetParam();
  RaceScene r(n);
  game::RaceModeIGM& m = r.m();
  ASSERT_EQ(m.levelCount(), kLevels);
  for (int k = 1; k <= kLevels; ++k)
    EXPECT_EQ(m.LevlesScript[static_cast<size_t>(k)]->gameObject().activeSelf(), k == n) << "level " << k;
  game::LevelDataRaceModeScript& level = r.level();
  // Two opponents on the first level, five on the last; one grid slot and one lane each.
  EXPECT_EQ(level.totalAICars, std::min(5, 2 + (n - 1) / 2));
  ASSERT_EQ(level.spawnPoint.size(), static_cast<size_t>(level.totalAICars) + 1);
  ASSERT_EQ(level.waypoints.size(), static_cast<size_t>(level.totalAICars));
  ASSERT_EQ(m.AICar.size(), static_cast<size_t>(level.totalAICars));
  std::set<const engine::GameObject*> routes;
  for (auto& car : m.AICar) {
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->compareTag("opponent"));
    auto* data = car->getComponent<game::AiData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->NOS.get(), car->findChild("NOS"));
    EXPECT_EQ(data->carMaterials.size(), 2u);
    auto* driver = car->getComponent<engine::AIDriver>();
    EXPECT_GE(driver->waypoints().size(), 20u);
    EXPECT_GT(driver->aiTopSpeed, 0.0f);
    routes.insert(driver->route.get());
  }
  EXPECT_EQ(routes.size(), m.AICar.size()) << "each opponent has a lane of its own";
  ASSERT_TRUE(m.Player);
  EXPECT_TRUE(m.Player->compareTag("Player"));
  EXPECT_NE(m.playerScript(), nullptr);
  EXPECT_GE(m.playerScript()->path.size(), 40u);
  EXPECT_TRUE(level.CameraPosition && level.finishCameraTargetPosition);
  EXPECT_NE(level.CameraPosition->getComponent<game::pathFollow>(), nullptr);
  EXPECT_GT(level.LevelTimer, 45.0f);

  // A circuit high above the ground, with respawn volumes below all of it.
  const float deck = r.lowestDeck();
  EXPECT_GT(deck, 100.0f);
  const auto zones = r.world().findAllWithTag("collider");
  ASSERT_FALSE(zones.empty());
  for (engine::GameObject* zone : zones) EXPECT_LT(zone->transform().position().y, deck - 10.0f);

  // The grid lies beyond the line and the path starts ahead of it, so the line is crossed only
  // at the end of the lap; the path ends beyond the line.
  game::FinishLine* line = r.line();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->position, 0);
  for (auto& slot : level.spawnPoint) EXPECT_GT(r.beyondTheLine(*slot), 5.0f) << slot->name();
  const auto& path = m.playerScript()->path;
  EXPECT_GT(r.beyondTheLine(*path.front()), r.beyondTheLine(*level.spawnPoint.front()));
  EXPECT_GT(r.beyondTheLine(*path.back()), 2.0f);
  EXPECT_LT(r.beyondTheLine(*path.back()), r.beyondTheLine(*level.spawnPoint.front()) - 10.0f);

  int boosters = 0;
  r.world().forEachObject([&](engine::GameObject& o) { boosters += o.name() == "Booster"; });
  EXPECT_GE(boosters, 1);
  const bool navigation = n == 1 || n >= 4;
  const std::string nav = n == 1 ? "Level1NavMeshNew" : "Level" + std::to_string(n) + "NavMesh";
  EXPECT_EQ(r.world().findScene(nav) != nullptr, navigation) << nav;
}

TEST_P(EveryRaceLevel, TheIntroFliesInAndHandsOverToTheChaseCameraAsTheLightsTurnGreen) {
  RaceScene r(GetParam());
  game::RaceModeIGM& m = r.m();
  engine::ChaseCamera& chase = *m.chaseCamera;
  r.untilGameTime(5.9);
  EXPECT_TRUE(r.showing(m.SkipButton));
  EXPECT_EQ(r.seenFrom(), "CameraObject");
  r.untilGameTime(9.5);
  EXPECT_EQ(r.seenFrom(), "MainCamera");
  EXPECT_FALSE(chase.following);
  EXPECT_FALSE(m.useTimer);
  r.untilGameTime(kGreen + 0.2);
  EXPECT_FALSE(r.showing(m.SkipButton));
  EXPECT_TRUE(chase.following);
  EXPECT_EQ(chase.gameObject().parent(), nullptr);
  EXPECT_TRUE(m.useTimer);
  EXPECT_GT(m.timer, r.level().LevelTimer - 1.0f);
  for (auto& light : m.Lights) EXPECT_EQ(light->sprite, m.GreenLight);
  EXPECT_FALSE(m.Player->getComponent<engine::RigidBody>()->constraints.freezePosition[2]);
}

// With nobody at the wheel of the player's car the opponents race alone: none crosses the line
// before it has driven a lap, and every one crosses it before the clock runs out. Returns when the
// first one crossed, in seconds after the lights turned green.
double opponentsRaceAlone(int n) {
  RaceScene r(n);
  game::RaceModeIGM& m = r.m();
  game::FinishLine* line = r.line();
  r.untilGameTime(kGreen + 20.0);
  EXPECT_EQ(line->position, 0) << "an opponent crossed the line without a lap";
  double first = -1.0;
  r.host.advanceUntil(
      [&] {
        if (first < 0.0 && line->position > 0) first = r.sinceStart() - kGreen;
        return line->position >= r.level().totalAICars || r.showing(m.timeFinishedPanel);
      },
      200.0);
  EXPECT_EQ(line->position, r.level().totalAICars) << "not every opponent finished on level " << n;
  EXPECT_FALSE(r.showing(m.timeFinishedPanel));
  for (auto& car : m.AICar) EXPECT_FALSE(car->getComponent<engine::CarController>()->drivingEnabled());
  return first;
}

TEST_P(EveryRaceLevel, TheOpponentsLapToTheLineBeforeTheTimerRunsOut) { opponentsRaceAlone(GetParam()); }

// The bot takes the player's car from the grid when the lights turn green. Every level can be won
// that way, the opening ones clearly, and none is a walkover.
TEST_P(EveryRaceLevel, TheBotWinsButTheOpponentsGiveItARace) {
  const int n = GetParam();
  const double opponents = opponentsRaceAlone(n);
  RaceScene r(n);
  game::RaceModeIGM& m = r.m();
  r.untilGameTime(kGreen);
  r.autopilot();
  r.host.advanceUntil([&] { return m.GameFinished || r.showing(m.MissionFailPanel) || r.showing(m.timeFinishedPanel); },
                      200.0);
  const double bot = r.sinceStart() - kGreen;
  ASSERT_TRUE(m.GameFinished) << "level " << n << ": the bot crossed after " << bot << " s, the first opponent after "
                              << opponents << " s";
  EXPECT_EQ(r.seenFrom(), "LevelFinishCam");
  if (engine::GameObject* pane = r.level().gameObject().findChild("Window")) {
    EXPECT_TRUE(pane->getComponent<engine::BreakableWindow>()->broken()) << "the bot drove round the window";
  }
  EXPECT_GT(m.timer, 0.0f);
  EXPECT_LT(m.timer, r.level().LevelTimer * 0.5f) << "the timer is too generous";
  EXPECT_EQ(r.key("TotalPoints"), 700 + (n <= 3 ? 100 : 400));
  EXPECT_EQ(r.key("UnlockedRaceLevels"), n < kLevels ? n + 1 : 0);
  if (n <= 2) {
    EXPECT_GT(opponents - bot, 2.0) << "the opening level is not won clearly";
  }
  EXPECT_LT(opponents - bot, 8.0) << "the opponents give no race";
}

// A car knocked off the circuit falls into a respawn volume and is put back on the player's path.
TEST_P(EveryRaceLevel, ACarThatFallsOffIsPutBackOnThePath) {
  RaceScene r(GetParam());
  game::RaceModeIGM& m = r.m();
  r.untilGameTime(kGreen);
  r.autopilot();
  r.untilGameTime(kGreen + 6.0);
  game::PlayerRaceScript& script = *m.playerScript();
  ASSERT_GT(script.counter, 1);
  engine::RigidBody& body = *m.Player->getComponent<engine::RigidBody>();
  const glm::vec3 off = m.Player->transform().position() + m.Player->transform().right() * 30.0f;
  m.Player->transform().setPosition(off);
  body.setVelocity(glm::vec3(0.0f));
  ASSERT_TRUE(r.host.advanceUntil([&] { return script.CarRespawn > 0; }, 6.0)) << "nothing caught the fall";
  const glm::vec3 back = script.path[static_cast<size_t>(script.counter - 1)]->transform().position();
  EXPECT_LT(glm::distance(m.Player->transform().position(), back), 1.0f);
  r.host.advance(1.0);
  EXPECT_GT(m.Player->transform().position().y, r.lowestDeck() - 0.5f) << "not back on the deck";
  EXPECT_FALSE(m.GameFinished);
}

INSTANTIATE_TEST_SUITE_P(Race, EveryRaceLevel, ::testing::Range(1, kLevels + 1));

TEST(RaceScene, TheRearViewButtonsSwapTheChaseCameraAndTheCarsBackCamera) {
  RaceScene r(1);
  r.untilGameTime(kGreen + 1.0);
  auto click = [&](const char* path) {
    engine::GameObject* o = r.world().find(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_TRUE(o->getComponent<engine::Button>()->click().empty());
  };
  EXPECT_EQ(r.seenFrom(), "MainCamera");
  click("Canvas/RearView/BackCamBtn");
  EXPECT_EQ(r.seenFrom(), r.m().Player->name());
  EXPECT_EQ(r.world().find("Canvas/RearView/BackCamBtn"), nullptr);
  click("Canvas/RearView/FrontCamBtn");
  EXPECT_EQ(r.seenFrom(), "MainCamera");
  EXPECT_NE(r.world().find("Canvas/RearView/BackCamBtn"), nullptr);
}

// Every car of the garage races as the player: its race template, rear view and flame, and a win
// on the opening level.
class EveryRaceVehicle : public ::testing::TestWithParam<int> {};

TEST_P(EveryRaceVehicle, WinsTheOpeningLevel) {
  RaceScene r(1, GetParam());
  game::RaceModeIGM& m = r.m();
  ASSERT_TRUE(m.Player);
  EXPECT_EQ(m.Player->name(), "PlayerRaceVehicle" + std::to_string(GetParam()));
  EXPECT_EQ(m.playerScript()->NOS.get(), m.Player->findChild("NOS"));
  EXPECT_EQ(m.BackCam.get(), m.Player->findChild("BackCam"));
  EXPECT_FALSE(m.BackCam->activeSelf());
  r.untilGameTime(kGreen);
  r.autopilot();
  r.host.advanceUntil([&] { return m.GameFinished || r.showing(m.MissionFailPanel) || r.showing(m.timeFinishedPanel); },
                      120.0);
  EXPECT_TRUE(m.GameFinished) << "vehicle " << GetParam() << " did not win";
}

INSTANTIATE_TEST_SUITE_P(Garage, EveryRaceVehicle, ::testing::Range(0, 11));
